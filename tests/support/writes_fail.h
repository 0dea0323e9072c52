// WritesFail: while it lives the process may not write a byte to a file
// (its file-size limit at 0), a write error that even root gets; the
// tests' stand-in for a disk that refuses writes.
#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace testing_support {

class WritesFail {
public:
    WritesFail() {
        signal(SIGXFSZ, SIG_IGN);  // the error, not the signal that ends the process
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit none = old_;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~WritesFail() { setrlimit(RLIMIT_FSIZE, &old_); }
    WritesFail(const WritesFail&) = delete;
    WritesFail& operator=(const WritesFail&) = delete;

private:
    rlimit old_;
};

}  // namespace testing_support
