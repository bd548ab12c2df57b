#pragma once

namespace tappino {

// The desktop's wish for less motion, read at each key press: must be cheap (a cached value).
class ReduceMotion {
  public:
    virtual ~ReduceMotion() = default;
    virtual bool reduceMotion() const = 0;
};

}  // namespace tappino
