#pragma once
#include <cstdio>
#include <functional>
#include <string>

namespace frontend {

// Writes events as JSON Lines, flushed line by line so that a crash keeps what came before.
class EventWriter {
public:
    bool Open(const std::string& path);
    ~EventWriter();
    void Write(const std::string& line);
    // Hears every line as well (the browser hands them to the page).
    std::function<void(const std::string& line)> onLine;

private:
    std::FILE* file_ = nullptr;
    bool own_ = false;
};

}  // namespace frontend
