#pragma once

#include <cstddef>
#include <fstream>
#include <string>

// The process's resident memory from /proc (Linux): now, and its high-water mark, which
// resetResidentPeak() brings down to the present. Bytes; 0 where /proc does not tell.
namespace processMemory
{
inline std::size_t statusField (const std::string& field)
{
    std::ifstream status ("/proc/self/status");
    std::string line;

    while (std::getline (status, line))
        if (line.rfind (field + ":", 0) == 0)
            return static_cast<std::size_t> (std::stoull (line.substr (field.size() + 1))) * 1024;

    return 0;
}

inline std::size_t resident() { return statusField ("VmRSS"); }
inline std::size_t residentPeak() { return statusField ("VmHWM"); }

inline void resetResidentPeak()
{
    std::ofstream ("/proc/self/clear_refs") << "5";
}
} // namespace processMemory
