// CurlTransport: requests made on the transport's own thread.
#include "backend/world/curl_transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdio>
#include <ctime>

#include "backend/world/player_key.h"

namespace world {
namespace {

struct Reading {
    std::string body;
    bool tooBig = false;
};

// libcurl calls this for each piece of the body. Returning less than it was given makes the
// transfer fail with a write error, and tooBig lets perform() tell that from a network failure. A
// body of exactly kMostAnswerBytes still passes.
size_t keep(char* data, size_t size, size_t count, void* user) {
    auto* reading = static_cast<Reading*>(user);
    const size_t n = size * count;
    if (reading->body.size() + n > kMostAnswerBytes) {
        reading->tooBig = true;
        return 0;  // ends the transfer
    }
    reading->body.append(data, n);
    return n;
}

// The game is ending: a transfer still running gives up.
int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // Any value but 0 makes libcurl abort the transfer; `user` is the transport's stopping_ flag.
    return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

// These three characters of Base64 have meanings of their own in a URL; a bare '+' in a query is
// commonly read as a space.
std::string escapedKey(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '+') out += "%2B";
        else if (c == '/') out += "%2F";
        else if (c == '=') out += "%3D";
        else out += c;
    }
    return out;
}

// The path without its query: what the signature covers.
std::string pathOnly(const std::string& path) { return path.substr(0, path.find('?')); }

}  // namespace

// libcurl's global setup comes before the thread that uses it, and the thread starts in the body,
// when every member it touches has been built.
CurlTransport::CurlTransport(std::string server, std::string keyFile) : server_(std::move(server)), keyFile_(std::move(keyFile)) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    thread_ = std::thread([this] { serve(); });
}

// The flag is set under the mutex, so serve() cannot miss it between testing its condition and
// going to sleep. The join must come before the global cleanup, since the thread still holds a
// curl handle until it ends.
CurlTransport::~CurlTransport() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    thread_.join();
    curl_global_cleanup();
}

void CurlTransport::send(WorldRequest request) {
    // Counted before it is queued: otherwise the thread could finish the request and count it down
    // first.
    ++inFlight_;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(request));
    }
    wake_.notify_one();
}

bool CurlTransport::take(std::vector<WorldAnswer>& into) {
    into.clear();
    // With nothing waiting, this returns without touching the mutex the thread shares.
    if (!hasAnswers_.load(std::memory_order_acquire)) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    into.swap(answers_);
    hasAnswers_ = false;
    return !into.empty();
}

// Waits up to `ms` for all requests to settle, then answers for those never started. With three
// sent and the first still running at the deadline, the two queued ones get status 0 answers and
// inFlight_ falls to 1, until progress() ends the first.
void CurlTransport::finish(int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    settled_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return inFlight_.load() == 0; });
    stopping_ = true;  // what is still running gives up; what is queued is not started
    for (const WorldRequest& request : queue_) {
        answers_.push_back(WorldAnswer{request.id, 0, {}, "the game ended before it was sent", 0});
        --inFlight_;
    }
    queue_.clear();
    hasAnswers_ = !answers_.empty();
}

void CurlTransport::serve() {
    CURL* curl = curl_easy_init();
    for (;;) {
        WorldRequest request;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Stopping alone does not end the loop while requests are queued, which is why
            // finish() and the destructor empty the queue themselves.
            if (queue_.empty()) break;
            request = std::move(queue_.front());
            queue_.pop_front();
        }
        // Runs without the mutex, so send() and take() never wait for the network.
        WorldAnswer answer = curl ? perform(curl, request) : WorldAnswer{request.id, 0, {}, "libcurl cannot start", 0};
        {
            std::lock_guard<std::mutex> lock(mutex_);
            answers_.push_back(std::move(answer));
            hasAnswers_.store(true, std::memory_order_release);
            // Lowered under the mutex so that finish(), which tests it under the same one, cannot
            // miss the wake-up that follows.
            --inFlight_;
        }
        settled_.notify_all();
    }
    if (curl) curl_easy_cleanup(curl);
}

WorldAnswer CurlTransport::perform(void* handle, const WorldRequest& request) {
    CURL* curl = static_cast<CURL*>(handle);
    WorldAnswer answer;
    answer.id = request.id;
    const bool needsKey = request.sign || request.path.find("{key}") != std::string::npos;
    // The key is loaded at its first use and then kept. A key that could not be saved is ready all
    // the same, so it is not made anew for the next request.
    if (needsKey && !key_.ready()) {
        key_.loadOrMake(keyFile_, keyProblem_);
        if (!keyProblem_.empty()) std::fprintf(stderr, "lanehop: %s\n", keyProblem_.c_str());
    }
    std::string path = request.path;
    const size_t at = path.find("{key}");
    if (at != std::string::npos) path.replace(at, 5, escapedKey(key_.publicKey()));

    // Drops the options of the request before, such as its body, while the handle keeps its open
    // connections for reuse.
    curl_easy_reset(curl);
    Reading reading;
    const std::string url = server_ + path;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Timeouts must not rely on signals, as this runs outside the main thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kRequestSeconds);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keep);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reading);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &stopping_);
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (request.method != "GET") {
        // libcurl keeps only this pointer and copies nothing; the request outlives the transfer,
        // so the bytes stay valid.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
    }
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Content-Type: application/json");
    // An empty value removes the header libcurl may add by itself, and with it the wait for a "100
    // Continue" before a body is sent.
    headers = curl_slist_append(headers, "Expect:");
    if (request.sign) {
        const size_t same = std::hash<std::string>()(request.method + " " + path + "\n" + request.body);
        // Keeps the table small. It is emptied before the reference below is taken, as clearing
        // would leave that dangling.
        if (lastSigned_.size() > 256) lastSigned_.clear();
        long long& last = lastSigned_[same];
        // A new entry starts at 0. At second 1000 the first request is signed with max(1000, 1) =
        // 1000, and the same one again within that second with max(1000, 1001) = 1001.
        last = std::max<long long>(std::time(nullptr), last + 1);
        const std::string time = std::to_string(last);
        // The signed text is the method and path, the time and the body, parted by newlines. The
        // time must be the very string sent in Lanehop-Time.
        const std::string signature = key_.sign(request.method + " " + pathOnly(path) + "\n" + time + "\n" + request.body);
        headers = curl_slist_append(headers, ("Lanehop-Key: " + key_.publicKey()).c_str());
        headers = curl_slist_append(headers, ("Lanehop-Time: " + time).c_str());
        headers = curl_slist_append(headers, ("Lanehop-Signature: " + signature).c_str());
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    const CURLcode done = curl_easy_perform(curl);
    // libcurl does not copy the list, so it can be freed only once the transfer is over.
    curl_slist_free_all(headers);
    // Only failed transfers end here. An HTTP error such as 404 is a completed transfer and goes
    // back with its status and body.
    if (done != CURLE_OK) {
        answer.problem = reading.tooBig ? "the server's answer is too long" : std::string("the server cannot be reached: ") + curl_easy_strerror(done);
        return answer;
    }
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t retry = 0;
    // The wait is 0 when the server named none, and at most an hour: 7200 becomes 3600.
    if (curl_easy_getinfo(curl, CURLINFO_RETRY_AFTER, &retry) == CURLE_OK) answer.retryAfter = int(retry > 3600 ? 3600 : retry);
    answer.status = int(status);
    answer.body = std::move(reading.body);
    return answer;
}

}  // namespace world
