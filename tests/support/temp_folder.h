// A folder of its own for each test, removed afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Makes a uniquely named directory under /tmp when constructed and deletes it with its contents
// when destroyed, while readAll and writeAll move whole files in and out as strings.
struct TempFolder {
    std::string path;
    TempFolder() {
        char pattern[] = "/tmp/lanehop-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        // An empty path records that mkdtemp failed, and the destructor then removes nothing.
        path = made ? made : "";
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string operator/(const std::string& name) const { return path + "/" + name; }
};

inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void writeAll(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
