#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace tappino {

struct UpdateFetchError {
    enum class Code { network, badServerResponse, dataLengthExceedsMaximum };
    Code code;
    QString description;
};

// Exactly one of the two is present.
struct UpdateFetchResult {
    std::optional<QByteArray> data;
    std::optional<UpdateFetchError> error;
};

// How the update checker downloads its feed. `done` runs once, later, on the main thread.
class UpdateFetching {
  public:
    virtual ~UpdateFetching() = default;
    virtual void fetch(const QUrl& url, std::function<void(const UpdateFetchResult&)> done) = 0;
};

}  // namespace tappino
