#pragma once

#include "app/platform/UpdateFetching.h"

#include <QSslConfiguration>

#include <chrono>
#include <optional>

namespace tappino {

// Downloads with nothing kept: a fresh network manager per fetch, no cookies sent or stored, no
// cache read or written, a time-out without progress and one for the whole download, and a size
// limit checked against the announced length and against the bytes as they arrive.
class EphemeralUpdateFetcher final : public UpdateFetching {
  public:
    struct Options {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        std::chrono::milliseconds requestTimeout{10000};
        std::chrono::milliseconds resourceTimeout{10000};
        qint64 maxBytes = 65536;
    };

    EphemeralUpdateFetcher() = default;
    explicit EphemeralUpdateFetcher(Options options) : m_options(std::move(options)) {}

    void fetch(const QUrl& url, std::function<void(const UpdateFetchResult&)> done) override;

  private:
    // Made at the first fetch when not given: the default TLS setup loads the TLS libraries, which
    // a run that never checks for updates does not need.
    std::optional<Options> m_options;
};

}  // namespace tappino
