// The download module: the only code of the program that links Qt Network. Loaded by
// EphemeralUpdateFetcher at the first fetch.
#include "app/BuildConfig.h"
#include "app/platform/linux/UpdateFetchModule.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

namespace tappino {

namespace {

// One download and everything it owns; it deletes itself on its one way out.
class FetchJob final : public QObject {
  public:
    // Starts the GET at once. The job has no parent and ends itself in end(), after one of three
    // outcomes: a finished reply, a refused response or oversize body, or the single-shot total
    // timer. setTransferTimeout bounds stalls between data, while m_total bounds the whole
    // download.
    FetchJob(const QUrl& url, const QSslConfiguration& ssl, const UpdateFetchOptions& options,
             std::function<void(const UpdateFetchResult&)> done)
        : m_maxBytes(options.maxBytes), m_done(std::move(done)) {
        // A child of the job, so the manager goes when the job is deleted.
        m_manager = new QNetworkAccessManager(this);
        QNetworkRequest request(url);
        request.setSslConfiguration(ssl);
        // With manual cookie control, no cookies are sent with the request or kept from the
        // response.
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        // Every fetch goes to the network, and nothing of it is stored in a cache.
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        // Without compression, the announced length and the counted bytes both measure the body as
        // it arrives.
        request.setRawHeader("Accept-Encoding", "identity");
        request.setHeader(QNetworkRequest::UserAgentHeader,
                          QByteArray("Tappino/") + QByteArray(build::version));
        // The count is taken as milliseconds, the unit setTransferTimeout uses.
        request.setTransferTimeout(static_cast<int>(options.requestTimeout.count()));
        m_reply = m_manager->get(request);
        // A hostile server cannot make us buffer more than the limit and one byte.
        m_reply->setReadBufferSize(m_maxBytes + 1);
        // Headers are checked as soon as they arrive, so a refused response ends before its body
        // is read.
        connect(m_reply, &QNetworkReply::metaDataChanged, this, &FetchJob::checkResponse);
        connect(m_reply, &QNetworkReply::readyRead, this, &FetchJob::readBody);
        connect(m_reply, &QNetworkReply::finished, this, &FetchJob::finish);
        m_total.setSingleShot(true);
        connect(&m_total, &QTimer::timeout, this,
                [this] { fail(UpdateFetchError::Code::network, QStringLiteral("The request timed out.")); });
        m_total.start(options.resourceTimeout);
    }

  private:
    // Other 3xx codes, such as 304, are not followed and fail as not 200.
    static bool isRedirect(int status) {
        return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    }

    // With m_maxBytes at 1000, a Content-Length of 1001 is refused, while 1000 or no length
    // passes. A missing status is refused.
    bool responseAcceptable() const {
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        // A length not announced passes; the bytes are counted as they come.
        return status.isValid() && status.toInt() == 200 &&
               (!length.isValid() || length.toLongLong() <= m_maxBytes);
    }

    // A redirect's own headers are skipped; the headers of the response it leads to come through
    // here again.
    void checkResponse() {
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (isRedirect(status))
            return;  // the final response is checked
        if (!responseAcceptable())
            fail(UpdateFetchError::Code::badServerResponse, QStringLiteral("Bad server response."));
    }

    // Reads at most the room left, and any byte still waiting means the body is too large. With a
    // limit of 1000, 900 bytes held and 150 available, 100 are read, 50 remain, and the fetch
    // fails.
    void readBody() {
        if (m_over)
            return;
        const qint64 room = m_maxBytes - m_buffer.size();
        m_buffer += m_reply->read(room);
        if (m_reply->bytesAvailable() > 0)
            fail(UpdateFetchError::Code::dataLengthExceedsMaximum,
                 QStringLiteral("Resource exceeds maximum size."));
    }

    // The error comes first, then the status again in case no metadata signal came, then the last
    // bytes. Any of these can end the job.
    void finish() {
        if (m_over)
            return;
        if (m_reply->error() != QNetworkReply::NoError) {
            fail(UpdateFetchError::Code::network, m_reply->errorString());
            return;
        }
        if (!responseAcceptable()) {
            fail(UpdateFetchError::Code::badServerResponse, QStringLiteral("Bad server response."));
            return;
        }
        readBody();
        if (m_over)
            return;
        end(UpdateFetchResult{m_buffer, std::nullopt});
    }

    // Once the job has ended, later failures, such as the timer or abort signals, are ignored, so
    // the first outcome wins.
    void fail(UpdateFetchError::Code code, const QString& description) {
        if (!m_over)
            end(UpdateFetchResult{std::nullopt, UpdateFetchError{code, description}});
    }

    // The job is marked as over first and disconnected from the reply, so the abort cannot
    // re-enter it. Deletion is deferred because end runs inside reply and timer signals.
    void end(const UpdateFetchResult& result) {
        m_over = true;
        m_total.stop();
        // Nothing of this download outlives it.
        m_reply->disconnect(this);
        if (!m_reply->isFinished())
            m_reply->abort();
        deleteLater();
        // Moved out so the callback runs once and m_done is empty afterwards. The object is still
        // alive during the call, because deletion waits for the event loop.
        auto done = std::move(m_done);
        done(result);
    }

    QNetworkAccessManager* m_manager;
    QNetworkReply* m_reply;
    QTimer m_total;
    QByteArray m_buffer;
    qint64 m_maxBytes;
    std::function<void(const UpdateFetchResult&)> m_done;
    // True from the first end(); every handler checks it before touching the buffer or the
    // callback.
    bool m_over = false;
};

// Holds the options and the SSL set-up shared by every fetch; each fetch gets its own job and its
// own network manager.
class NetworkUpdateFetcher final : public UpdateFetching {
  public:
    explicit NetworkUpdateFetcher(const UpdateFetchOptions& options)
        : m_options(options), m_ssl(QSslConfiguration::defaultConfiguration()) {
        // With an empty list, the default configuration's authorities are kept.
        if (!options.caCertificates.isEmpty()) {
            QList<QSslCertificate> authorities;
            for (const QByteArray& pem : options.caCertificates)
                authorities += QSslCertificate::fromData(pem, QSsl::Pem);
            // Certificates that do not read leave no authority at all: nothing is trusted then.
            m_ssl.setCaCertificates(authorities);
        }
    }

    // The pointer is not kept: the job deletes itself when it ends.
    void fetch(const QUrl& url, std::function<void(const UpdateFetchResult&)> done) override {
        new FetchJob(url, m_ssl, m_options, std::move(done));
    }

  private:
    UpdateFetchOptions m_options;
    QSslConfiguration m_ssl;
};

}  // namespace

}  // namespace tappino

// An unmangled, visible entry point, so the loaded module can be found by this name. options is
// dereferenced, and the fetcher is created with new and kept nowhere here.
extern "C" __attribute__((visibility("default"))) tappino::UpdateFetching* tappino_fetch_create(
    const tappino::UpdateFetchOptions* options) {
    return new tappino::NetworkUpdateFetcher(*options);
}
