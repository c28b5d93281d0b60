// RasterWorkers: a small pool of threads the software rasterizer hands bands of rows to. The
// caller works too and takes bands until none are left, so a busy machine whose workers wake
// late costs no more than drawing alone. Created on first use; its threads live until exit.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace eng {

class RasterWorkers {
public:
    static RasterWorkers& instance();
    // Threads besides the caller's.
    int size() const { return threads_; }
    // Runs job(0) .. job(jobs - 1), each once, on the pool and the calling thread; returns when all
    // have finished. Runs from several threads take turns.
    void run(int jobs, const std::function<void(int)>& job);

private:
    explicit RasterWorkers(int threads);
    void worker();
    void take_jobs(const std::function<void(int)>* job, int jobs);

    int threads_ = 0;
    std::mutex run_m_;  // one run at a time
    std::mutex m_;
    std::condition_variable wake_, done_;
    const std::function<void(int)>* job_ = nullptr;  // guarded by m_
    int jobs_ = 0, remaining_ = 0, active_ = 0;       // guarded by m_
    bool open_ = false;                               // a run is taking helpers; guarded by m_
    unsigned long long round_ = 0;                    // guarded by m_
    std::atomic<int> next_{0};
};

}  // namespace eng
