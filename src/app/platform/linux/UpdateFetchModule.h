#pragma once

#include "app/platform/UpdateFetching.h"

#include <QByteArrayList>

#include <chrono>

namespace tappino {

// How a download is made: no cookies, no cache, a time-out without progress and one for the whole
// download, and a size limit.
struct UpdateFetchOptions {
    // PEM certificates of the only authorities trusted; none: the system's.
    QByteArrayList caCertificates;
    std::chrono::milliseconds requestTimeout{10000};
    std::chrono::milliseconds resourceTimeout{10000};
    qint64 maxBytes = 65536;
};

// The downloads live in a module of their own, loaded at the first fetch: Qt Network and what it
// loads (Kerberos, the proxy resolver) then cost nothing to a start. The module has one function,
// of C linkage so that it is found by this name, which makes its fetcher (never null).
inline constexpr const char* updateFetchModuleFile = "libtappino_fetch.so";
inline constexpr const char* updateFetchModuleFactory = "tappino_fetch_create";
using UpdateFetchModuleFactory = UpdateFetching* (*)(const UpdateFetchOptions* options);

}  // namespace tappino
