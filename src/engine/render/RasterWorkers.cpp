/*
 * Spreads numbered jobs over detached threads and the calling thread, which all take the next
 * number from one atomic counter. run() publishes a job under m_ and raises round_; workers that
 * see the new round join as helpers, and run() returns only when the jobs are done and the helpers
 * have left.
 */
#include "engine/render/RasterWorkers.hpp"

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace eng {

RasterWorkers& RasterWorkers::instance() {
    // Never destroyed: its threads wait on it until the process ends.
    static RasterWorkers* pool = [] {
        unsigned hc = std::thread::hardware_concurrency();
        // With 4 hardware threads this gives 3, with 16 it gives 7, and with 1 or an unknown count
        // (0) the caller draws alone.
        int threads = hc > 1 ? std::min<int>(int(hc) - 1, 7) : 0;
        // GAME_RASTER_THREADS=N caps the threads drawing, the caller's included (1 = draw alone).
        if (const char* cap = std::getenv("GAME_RASTER_THREADS")) {
            int n = std::atoi(cap);
            if (n >= 1) threads = std::min(threads, n - 1);
        }
        return new RasterWorkers(threads);
    }();
    return *pool;
}

RasterWorkers::RasterWorkers(int threads) : threads_(std::max(0, threads)) {
    for (int i = 0; i < threads_; ++i) std::thread([this] { worker(); }).detach();
}

void RasterWorkers::take_jobs(const std::function<void(int)>* job, int jobs) {
    for (;;) {
        int j = next_.fetch_add(1);
        if (j >= jobs) return;
        (*job)(j);
        std::lock_guard<std::mutex> lock(m_);
        if (--remaining_ == 0) done_.notify_all();
    }
}

void RasterWorkers::worker() {
    unsigned long long seen = 0;
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
        // Comparing rounds keeps a worker from missing a run started while it was busy, or joining
        // the same run twice.
        wake_.wait(lock, [&] { return round_ != seen; });
        seen = round_;
        if (!open_) continue;  // woke after the run had finished
        ++active_;
        const std::function<void(int)>* job = job_;
        int jobs = jobs_;
        lock.unlock();
        take_jobs(job, jobs);
        lock.lock();
        if (--active_ == 0) done_.notify_all();
    }
}

void RasterWorkers::run(int jobs, const std::function<void(int)>& job) {
    if (jobs <= 0) return;
    if (threads_ == 0 || jobs == 1) {
        for (int j = 0; j < jobs; ++j) job(j);
        return;
    }
    std::lock_guard<std::mutex> one_run(run_m_);
    {
        std::lock_guard<std::mutex> lock(m_);
        job_ = &job;
        jobs_ = jobs;
        remaining_ = jobs;
        next_.store(0);
        open_ = true;
        ++round_;
    }
    wake_.notify_all();
    take_jobs(&job, jobs);
    std::unique_lock<std::mutex> lock(m_);
    done_.wait(lock, [&] { return remaining_ == 0; });
    open_ = false;  // helpers that wake from now on stay out
    // A helper may have finished its last job but not yet left take_jobs(); if the next run reset
    // next_ now, it would take a new number with the old job pointer.
    done_.wait(lock, [&] { return active_ == 0; });
    job_ = nullptr;
}

}  // namespace eng
