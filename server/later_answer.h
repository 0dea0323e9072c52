// An answer made later: a handler that must wait for something (a ride's
// verdict) gives the front an attempt instead of waiting on its thread.
// The front runs the attempt on a pool thread at once, again each time the
// waker is woken, every `lookAgainSeconds` (a word that was lost), and a
// last time once `seconds` have passed; meanwhile no thread waits.
#pragma once

#include <functional>
#include <memory>

namespace httplib {
struct Request;
struct Response;
}

namespace server {

class LaterAnswer {
public:
    virtual ~LaterAnswer() = default;
    // From any thread: the attempt is run again soon.
    virtual void wake() = 0;
};

// Answers into the response and returns true, or returns false to be asked
// again; `lastTime` it must answer. The request is the same one again.
using LaterAttempt = std::function<bool(const httplib::Request&, httplib::Response&, bool lastTime)>;

// Within a handler run by HttpFront: the request's answer is the attempt's
// (the handler's own is dropped). Null elsewhere: the handler answers now.
std::shared_ptr<LaterAnswer> answerLater(double seconds, double lookAgainSeconds, LaterAttempt attempt);
// Within a handler: whether its answer was asked to come later.
bool answerIsLater();

}  // namespace server
