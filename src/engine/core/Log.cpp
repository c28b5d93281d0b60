/*
 * Sends each message to one process-wide sink, or to stderr when none is installed. LogCapture
 * swaps in a sink that stores the lines, and its destructor puts the earlier one back.
 */
#include "engine/core/Log.hpp"

#include <cstdio>

namespace eng {

namespace {
LogSink& sink() {
    // Built on first use, so logging from another file's static initialiser already finds it.
    static LogSink s;
    return s;
}
void emit(LogLevel level, const std::string& msg) {
    if (sink()) {
        sink()(level, msg);
        return;
    }
    const char* prefix = level == LogLevel::Error ? "ERROR: " : (level == LogLevel::Warning ? "WARNING: " : "");
    std::fprintf(stderr, "%s%s\n", prefix, msg.c_str());
}
}  // namespace

void log_info(const std::string& msg) { emit(LogLevel::Info, msg); }
void log_warning(const std::string& msg) { emit(LogLevel::Warning, msg); }
void log_error(const std::string& msg) { emit(LogLevel::Error, msg); }

LogSink set_log_sink(LogSink s) {
    LogSink prev = std::move(sink());
    sink() = std::move(s);
    return prev;
}

LogCapture::LogCapture() {
    previous_ = set_log_sink([this](LogLevel, const std::string& m) { lines_.push_back(m); });
}
// Nested captures must end in reverse order, since each restores the sink it found.
LogCapture::~LogCapture() { set_log_sink(std::move(previous_)); }

bool LogCapture::contains(const std::string& fragment) const {
    for (const auto& l : lines_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace eng
