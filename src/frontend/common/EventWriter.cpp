/*
 * Hands each line to the listener first, even with no file open, then writes it out.
 */
#include "frontend/common/EventWriter.hpp"

namespace frontend {

bool EventWriter::Open(const std::string& path) {
    if (path == "-") {
        file_ = stdout;
        return true;
    }
    file_ = std::fopen(path.c_str(), "w");
    // Only a file opened here is closed by the destructor; stdout stays open.
    own_ = file_ != nullptr;
    return own_;
}

EventWriter::~EventWriter() {
    if (own_) std::fclose(file_);
}

void EventWriter::Write(const std::string& line) {
    if (onLine) onLine(line);
    if (!file_) return;
    std::fputs(line.c_str(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
}

}  // namespace frontend
