#pragma once
#include <cstdio>
#include <string>

namespace frontend {

// Writes events as JSON Lines, flushed line by line so that a crash keeps what came before.
class EventWriter {
public:
    bool Open(const std::string& path);
    ~EventWriter();
    void Write(const std::string& line);

private:
    std::FILE* file_ = nullptr;
    bool own_ = false;
};

}  // namespace frontend
