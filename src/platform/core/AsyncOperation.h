#pragma once

namespace sanctuary {

// Something that completes later (a scene load, a web request). A routine can
// `co_await` a std::shared_ptr to one; it resumes on the first frame after isDone().
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    // May be polled on the main thread at any time; becomes true once and stays true.
    virtual bool isDone() const = 0;
    // 0..1; 1 once done.
    virtual float progress() const { return isDone() ? 1.0f : 0.0f; }
};

}  // namespace sanctuary
