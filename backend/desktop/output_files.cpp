// Checking --video and --record against the files on the disk.
#include "backend/desktop/output_files.h"

#include <sys/stat.h>

namespace desktop {

// Checks the output names by what they lead to on the disk. stat follows links, and device and
// inode numbers together identify a file, so different spellings of one file match. A name that
// cannot be looked up matches nothing, which lets a new output file through.
bool sameFile(const std::string& a, const std::string& b) {
    struct stat first, second;
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

int checkOutputFiles(const RunOptions& options, std::string& error) {
    if (!options.inputFile.empty()) {
        if (!options.recordFile.empty() && sameFile(options.recordFile, options.inputFile))
            return error = "lanehop: --record would overwrite the --input file; use --help", 2;
        if (!options.videoFile.empty() && sameFile(options.videoFile, options.inputFile))
            return error = "lanehop: --video would overwrite the --input file; use --help", 2;
    }
    struct stat info;
    if (!options.videoFile.empty() && ::stat(options.videoFile.c_str(), &info) == 0) {
        // A folder would fail the regular-file test below as well; it is tested first to get its
        // own message.
        if (S_ISDIR(info.st_mode)) return error = "lanehop: no video: " + options.videoFile + " is a folder", 1;
        if (!S_ISREG(info.st_mode))
            return error = "lanehop: no video: " + options.videoFile + " is not a regular file", 1;
    }
    return 0;
}

}  // namespace desktop
