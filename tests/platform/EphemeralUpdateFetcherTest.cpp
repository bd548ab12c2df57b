#include "app/platform/linux/EphemeralUpdateFetcher.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

namespace tappino {
namespace {

using Code = UpdateFetchError::Code;

// A test CA and a server certificate for 127.0.0.1, made fresh for this run.
struct TestPki {
    // Makes a CA, then a server key and signing request, then a server certificate signed by the
    // CA with the extension file. Each step runs only if every earlier one succeeded, and ok
    // records whether the whole chain was made.
    TestPki() {
        auto run = [&](const QStringList& args) {
            QProcess p;
            p.setWorkingDirectory(dir.path());
            p.start("openssl", args);
            // A step counts only if openssl finished within 20 s, was not killed and exited with
            // 0.
            return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        };
        QFile ext(dir.filePath("ext.cnf"));
        ok = ext.open(QIODevice::WriteOnly) &&
             ext.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n") > 0;
        ext.close();
        // Every key is a P-256 elliptic-curve key written without a passphrase (-nodes), which is
        // why the server loads its key as QSsl::Ec.
        const QStringList ec{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
        ok = ok &&
             run(QStringList{"req", "-x509"} + ec +
                 QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=Test CA"});
        ok = ok && run(QStringList{"req"} + ec +
                       QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"});
        ok = ok && run({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                        "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "ext.cnf"});
    }
    // Gives an empty array when the file cannot be opened, so a setup that failed yields empty
    // certificate data.
    QByteArray read(const char* name) const {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
    bool ok = false;
};

// What the server answers to the next request.
struct Script {
    int status = 200;
    QByteArray body;
    // announced sends the body's real size, and custom sends customLength whatever the body holds.
    // absent sends no length and closes after the body, so the client learns the size only by
    // reading to the end.
    enum class Length { announced, absent, custom } length = Length::announced;
    qint64 customLength = 0;
    // stallAfterHeaders sends the headers but never the body; neverAnswer sends nothing at all.
    bool stallAfterHeaders = false;
    bool neverAnswer = false;
};

class FeedServer {
  public:
    explicit FeedServer(const TestPki& pki) {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(QSslCertificate(pki.read("server.pem")));
        config.setPrivateKey(QSslKey(pki.read("server.key"), QSsl::Ec));
        m_server.setSslConfiguration(config);
        // Port 0 lets the system pick a free port, which url() reads back.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, [this] {
            // Drains every queued connection each time the signal fires, since one signal may
            // cover several.
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }
    QUrl url() const {
        return QUrl(QStringLiteral("https://127.0.0.1:%1/update.json").arg(m_server.serverPort()));
    }

    Script script;
    QList<QByteArray> requests;

  private:
    void serve(QTcpSocket* socket) {
        // The buffer is shared with the lambda so bytes collect across readyRead calls until the
        // blank line ending the headers arrives. It is cleared after each request so a connection
        // kept open can carry the next one.
        auto request = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
            *request += socket->readAll();
            if (!request->contains("\r\n\r\n"))
                return;
            requests << *request;
            request->clear();
            respond(socket);
        });
    }
    void respond(QTcpSocket* socket) {
        if (script.neverAnswer)
            return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(script.status) + " Whatever\r\n";
        // Every answer sets a cookie, so the test can check that no later request sends it back.
        head += "Set-Cookie: session=secret; Path=/\r\nContent-Type: application/json\r\n";
        if (script.length == Script::Length::announced)
            head += "Content-Length: " + QByteArray::number(script.body.size()) + "\r\n";
        else if (script.length == Script::Length::custom)
            head += "Content-Length: " + QByteArray::number(script.customLength) + "\r\n";
        else
            head += "Connection: close\r\n";
        socket->write(head + "\r\n");
        if (script.stallAfterHeaders)
            return;
        socket->write(script.body);
        // Closing the connection is what ends a body sent without Content-Length.
        if (script.length == Script::Length::absent)
            socket->disconnectFromHost();
    }

    QSslServer m_server;
};

class EphemeralUpdateFetcherTest : public ::testing::Test {
  protected:
    // The certificates are made once for the whole suite; SetUp stops each test early if that
    // failed.
    static void SetUpTestSuite() { s_pki = std::make_unique<TestPki>(); }
    static void TearDownTestSuite() { s_pki.reset(); }
    void SetUp() override { ASSERT_TRUE(s_pki->ok) << "openssl could not make the test certificates"; }

    // Limits a loaded machine never meets (a sanitizer build takes seconds over the module and the
    // handshake): only the time-out tests shorten one, against a server that stays silent.
    EphemeralUpdateFetcher::Options options(bool trustTestCa = true) const {
        EphemeralUpdateFetcher::Options o;
        // Without the test CA the server's certificate has no issuer this fetcher was given.
        if (trustTestCa)
            o.caCertificates = {s_pki->read("ca.pem")};
        o.requestTimeout = std::chrono::hours(1);
        o.resourceTimeout = std::chrono::hours(1);
        return o;
    }
    // Waits for the answer; the ceiling only catches a fetch that never ends, and stays below the
    // generous limits, so that a time-out that does not work shows as a hang.
    static UpdateFetchResult fetch(EphemeralUpdateFetcher& fetcher, const QUrl& url) {
        UpdateFetchResult result;
        bool done = false;
        QEventLoop loop;
        fetcher.fetch(url, [&](const UpdateFetchResult& r) {
            result = r;
            done = true;
            loop.quit();
        });
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        // done is checked before exec because the callback may already have run inside fetch().
        if (!done)
            loop.exec();
        EXPECT_TRUE(done) << "the fetch never ended";
        return result;
    }

    static std::unique_ptr<TestPki> s_pki;
};
std::unique_ptr<TestPki> EphemeralUpdateFetcherTest::s_pki;

TEST_F(EphemeralUpdateFetcherTest, AcceptsOnlyA200WithinTheLimitsAndNeverSendsACookie) {
    FeedServer server(*s_pki);
    EphemeralUpdateFetcher fetcher(options());
    // 65536 bytes must pass and 65537 must fail, whether the size comes from Content-Length or
    // only from counting the body.
    const QByteArray limit(65536, 'x');
    const QByteArray over(65537, 'x');
    using L = Script::Length;
    struct Case {
        const char* name;
        Script script;
        std::optional<Code> error;  // none: the body comes back
    };
    // An announced size over the limit is refused as badServerResponse, while an unannounced one
    // is cut off as dataLengthExceedsMaximum. Announcing 70000 fails even though no body follows
    // the headers. Only 200 is success: 201, 304 and 500 all fail.
    const Case cases[] = {
        {"small feed", {200, R"({"version":"1.0"})"}, std::nullopt},
        {"limit, announced", {200, limit}, std::nullopt},
        {"limit, not announced", {200, limit, L::absent}, std::nullopt},
        {"one byte over, announced", {200, over}, Code::badServerResponse},
        {"one byte over, not announced", {200, over, L::absent}, Code::dataLengthExceedsMaximum},
        {"announces 70000, fails before the body",
         {200, "{}", L::custom, 70000, true},
         Code::badServerResponse},
        {"not modified", {304, ""}, Code::badServerResponse},
        {"server error", {500, "{}"}, Code::badServerResponse},
        {"created is not ok either", {201, "{}"}, Code::badServerResponse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One server and one fetcher serve every case; each case only swaps the script.
        server.script = c.script;
        const UpdateFetchResult result = fetch(fetcher, server.url());
        if (c.error) {
            ASSERT_TRUE(result.error);
            EXPECT_EQ(result.error->code, *c.error) << result.error->description.toStdString();
            EXPECT_FALSE(result.data);
        } else {
            ASSERT_TRUE(result.data) << (result.error ? result.error->description.toStdString() : "");
            EXPECT_EQ(*result.data, c.script.body);
        }
    }
    // With at least two requests, later ones ran after the server had set a cookie. Each must be a
    // plain GET for the feed path with no Cookie header.
    ASSERT_GE(server.requests.size(), 2);
    for (const QByteArray& request : server.requests) {
        EXPECT_FALSE(request.toLower().contains("\r\ncookie:")) << request.toStdString();
        EXPECT_TRUE(request.startsWith("GET /update.json HTTP/1.1\r\n"));
    }
}

// Each limit alone ends a download that stalls, whenever the stall begins (a loaded machine may
// still be in the handshake when a short limit runs out): the other limit is out of reach.
TEST_F(EphemeralUpdateFetcherTest, EitherTimeOutEndsAStalledDownloadAsANetworkFailure) {
    using std::chrono::milliseconds;
    using L = Script::Length;
    struct Case {
        const char* name;
        Script script;
        bool withoutProgress;  // else the whole download's limit
    };
    // customLength 10 with the body "{}" and stallAfterHeaders promises ten bytes that never come.
    // Setting the sixth field makes the server never answer.
    const Case cases[] = {
        {"headers, then silence; no progress", {200, "{}", L::custom, 10, true}, true},
        {"no answer at all; no progress", {200, "", L::announced, 0, false, true}, true},
        {"headers, then silence; the whole download", {200, "{}", L::custom, 10, true}, false},
        {"no answer at all; the whole download", {200, "", L::announced, 0, false, true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own server and fetcher, since the fetcher's options differ per case.
        FeedServer server(*s_pki);
        server.script = c.script;
        // Only one limit drops to 300 ms while the other stays at an hour, so that limit alone
        // must end the stall, with Code::network and no data.
        EphemeralUpdateFetcher::Options o = options();
        (c.withoutProgress ? o.requestTimeout : o.resourceTimeout) = milliseconds(300);
        EphemeralUpdateFetcher fetcher(o);
        const UpdateFetchResult result = fetch(fetcher, server.url());
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->code, Code::network) << result.error->description.toStdString();
        EXPECT_FALSE(result.data);
    }
}

TEST_F(EphemeralUpdateFetcherTest, AServerOutsideTheTrustedAuthoritiesIsRefused) {
    FeedServer server(*s_pki);
    server.script = {200, "{}"};
    EphemeralUpdateFetcher fetcher(options(false));
    const UpdateFetchResult result = fetch(fetcher, server.url());
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code, Code::network);
    // No request reached the server, so the fetch ended at the TLS handshake before any HTTP was
    // sent.
    EXPECT_TRUE(server.requests.isEmpty());
}

// Without its module (not installed, or another file at its place) a fetch fails as without a network,
// later, and a later fetch fails the same way.
TEST_F(EphemeralUpdateFetcherTest, WithoutTheDownloadModuleAFetchFailsAsWithoutANetwork) {
    QTemporaryDir dir;
    // A file with the module's name but holding text is a module that cannot load; missing.so is
    // one that is not there.
    QFile notAModule(dir.filePath("libtappino_fetch.so"));
    ASSERT_TRUE(notAModule.open(QIODevice::WriteOnly) && notAModule.write("not a library") > 0);
    notAModule.close();
    FeedServer server(*s_pki);
    server.script = {200, "{}"};
    for (const QString& module : {dir.filePath("missing.so"), notAModule.fileName()}) {
        SCOPED_TRACE(module.toStdString());
        EphemeralUpdateFetcher::Options o = options();
        o.modulePath = module.toStdString();
        EphemeralUpdateFetcher fetcher(o);
        for (int attempt = 0; attempt < 2; ++attempt) {
            bool doneAtOnce = false;
            bool called = false;
            UpdateFetchResult result;
            QEventLoop loop;
            fetcher.fetch(server.url(), [&](const UpdateFetchResult& r) {
                result = r;
                called = true;
                loop.quit();
            });
            // The callback must not run inside fetch(). doneAtOnce records whether it already had,
            // and the loop runs only if not.
            doneAtOnce = called;
            if (!called)
                loop.exec();
            EXPECT_FALSE(doneAtOnce);
            ASSERT_TRUE(result.error);
            EXPECT_EQ(result.error->code, Code::network);
            EXPECT_FALSE(result.data);
        }
    }
    // Neither module path let a single request reach the server.
    EXPECT_TRUE(server.requests.isEmpty());
}

// The program finds the module it was built with.
TEST(EphemeralUpdateFetcherModuleTest, TheBuildFolderModuleIsFound) {
    const std::string path = EphemeralUpdateFetcher::defaultModulePath();
    ASSERT_FALSE(path.empty());
    // equivalent compares the files themselves, so a differently spelled path to the same module
    // in the build folder still passes.
    EXPECT_TRUE(std::filesystem::equivalent(path, TAPPINO_BINARY_DIR "/lib/tappino/libtappino_fetch.so"));
}

}  // namespace
}  // namespace tappino
