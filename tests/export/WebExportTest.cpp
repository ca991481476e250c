// The web export against a fake service on 127.0.0.1: the options literal,
// the server rules, login replies and ids as pure functions; then whole
// exports (request order, the article as JSON, ids in document order), and
// the ways one ends without an article: an error status, a bad id, a reply
// that never comes, a refused server. A 401 drops the token, and a token
// never reaches another server. Also the options and login dialogs.
#include "ExportSupport.h"
#include "FakeWebService.h"

#include "export/EJSONRequest.h"
#include "export/EJSONTask.h"
#include "export/EWebService.h"
#include "export/JParser.h"
#include "export/WebDocumentDialog.h"
#include "export/WebLoginDialog.h"
#include "math/Fraction.h"
#include "tests/support/ResidentMemory.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

using namespace docmodel;
using namespace exporting;
using namespace webtest;

namespace {

// Runs the event loop until the condition holds or a generous limit passes
// (the limit only keeps a broken build from hanging; it is no timing check).
template <class Condition>
bool runUntil(Condition done)
{
    QEventLoop loop;
    QTimer poll;
    poll.start(5);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(60000);
    loop.exec();
    return done();
}

std::unique_ptr<QNetworkAccessManager> manager()
{
    return std::make_unique<QNetworkAccessManager>();
}

struct Outcome {
    bool over = false;
    bool published = false;
    QString message;
    // Each progress report: steps done, all steps.
    std::vector<std::pair<int, int>> steps;
};

class WebExport : public ExportTest {
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        EWebService::forgetAllTokens();
        EWebService::setTimeoutMs(30000);
        EWebService::setTotalTimeoutMs(120000);
        EWebService::setReplyLimit(4 * 1024 * 1024);
    }
    void TearDown() override
    {
        EWebService::forgetAllTokens();
        EWebService::setTimeoutMs(30000);
        EWebService::setTotalTimeoutMs(120000);
        EWebService::setReplyLimit(4 * 1024 * 1024);
    }

    // Two displayed equations, a text paragraph with a picture between them.
    std::unique_ptr<EDocument> sample()
    {
        auto d = documentOf({{K::kDisplayed, ""}, {K::kText, "a \"quoted\" \\ line"}, {K::kDisplayed, ""}});
        paragraphAt(d.get(), 0)->appendMathText("x+1");
        auto* fraction = new Fraction(new ECompList(QStringLiteral("a")), new ECompList(QStringLiteral("b")));
        fraction->setFormat(Fraction::kVertical);
        paragraphAt(d.get(), 1)->appendComponent(fraction);
        paragraphAt(d.get(), 2)->appendMathText("y");
        layOut(d.get());
        return d;
    }

    Outcome run(EDocument* d, const QString& server, const QString& options = QString())
    {
        EWebExportPrefs prefs;
        prefs.server = server;
        prefs.path = "notes";
        prefs.title = "My \"notes\"";
        prefs.options = options;
        auto* task = new EJSONTask(prefs, manager(), d);
        QPointer<EJSONTask> alive(task);
        Outcome outcome;
        QObject::connect(task, &EJSONTask::progress,
                         [&](int done, int total) { outcome.steps.emplace_back(done, total); });
        QObject::connect(task, &EJSONTask::finished, [&](bool published, const QString& message) {
            outcome.over = true;
            outcome.published = published;
            outcome.message = message;
        });
        task->doTask();
        EXPECT_TRUE(runUntil([&] { return outcome.over; }));
        // The task ends itself after it has finished.
        EXPECT_TRUE(runUntil([&] { return alive.isNull(); }));
        return outcome;
    }

    FakeWebService service_;
};

} // namespace

TEST(OptionsLiteral, IsCheckedAndRewrittenAsJSON)
{
    struct Case {
        const char* text;
        bool ok;
        const char* json;
    };
    const Case cases[] = {
        {"{title: \"My notes\", size: 12, tags: [\"a\", \"b\"], show: true}", true,
         "{\"title\":\"My notes\",\"size\":12,\"tags\":[\"a\",\"b\"],\"show\":true}"},
        {"{a:1}", true, "{\"a\":1}"},
        {"{\"a\":1}", true, "{\"a\":1}"},
        {"{a:\" x \"}", true, "{\"a\":\" x \"}"},
        {"5", true, "5"},
        {"\"x\"", true, "\"x\""},
        {"[1,2]", true, "[1,2]"},
        {"true", true, "true"},
        {"[]", true, "[]"},
        {"{a:[]}", true, "{\"a\":[]}"},
        {"{}", true, "{}"},
        {"  \n ", true, ""},
        {"{a:1}  \n", true, "{\"a\":1}"},
        // Strings and numbers come out as valid JSON.
        {"{a:\"back\\slash\"}", true, "{\"a\":\"back\\\\slash\"}"},
        {"{a:\"tab\there\"}", true, "{\"a\":\"tab\\u0009here\"}"},
        {".5", true, "0.5"},
        {"5.", true, "5"},
        {"-0.25", true, "-0.25"},
        {"{a:1,}", false, ""},
        {"[1,]", false, ""},
        {"[,1]", false, ""},
        {"{'a':1}", false, ""},
        {"{a:null}", false, ""},
        {"{a_b:1}", false, ""},
        {"{1a:1}", false, ""},
        {"{a:}", false, ""},
        {"{a:1} x", false, ""},
        {"{a:1", false, ""},
        // Keys and numbers are single tokens.
        {"{a b:1}", false, ""},
        {"- 5", false, ""},
        {"-", false, ""},
        {".", false, ""},
    };
    for (const Case& c : cases) {
        JParser parser(c.text);
        const std::string json = parser.doParse();
        EXPECT_EQ(parser.succeeded(), c.ok) << c.text;
        EXPECT_EQ(json, c.json) << c.text;
    }
    // Deep nesting is refused, not a stack overflow.
    JParser deep(std::string(100000, '['));
    EXPECT_EQ(deep.doParse(), "");
    EXPECT_FALSE(deep.succeeded());
}

TEST(WebServiceRules, ServersLoginRepliesAndIds)
{
    struct Server {
        const char* url;
        bool allowed;
    };
    for (const Server& s : std::initializer_list<Server>{{"https://example.org", true},
                                                         {"http://127.0.0.1:8080", true},
                                                         {"http://localhost:3000", true},
                                                         {"http://[::1]:80", true},
                                                         {"http://127.8.9.10", true},
                                                         {"http://[::ffff:127.0.0.1]:80", true},
                                                         {"http://128.0.0.1", false},
                                                         {"http://[::2]", false},
                                                         {"http://example.org", false},
                                                         {"http://10.0.0.1", false},
                                                         {"ftp://example.org", false},
                                                         {"example.org", false},
                                                         {"", false}})
        EXPECT_EQ(EWebService::isAllowedServer(s.url), s.allowed) << s.url;
    EXPECT_STREQ(EWebService::kDefaultServer, "http://127.0.0.1:8080");

    struct Reply {
        const char* body;
        bool success;
        const char* tokenOrMessage;
    };
    for (const Reply& r : std::initializer_list<Reply>{
             {"{\"success\":true,\"token\":\"abc\"}", true, "abc"},
             {"{\"success\":false,\"message\":\"Bad password\"}", false, "Error: Bad password"},
             {"{\"success\":true,\"token\":\"\"}", false, "Error: "},
             {"{\"success\":\"true\",\"token\":\"abc\"}", false, "Error: "},
             {"{\"success\":true,\"token\":5}", false, "Error: "},
             {"{\"message\":\"true token \\\"x\\\"\"}", false, "Error: true token \"x\""},
             {"not json true token", false, "Error: The server's reply is not JSON."},
             {"[\"success\",true]", false, "Error: The server's reply is not JSON."},
             {"", false, "Error: The server's reply is not JSON."}}) {
        const EWebService::LoginAnswer answer = EWebService::readLoginReply(r.body);
        EXPECT_EQ(answer.success, r.success) << r.body;
        EXPECT_EQ(r.success ? answer.token : answer.message, r.tokenOrMessage) << r.body;
    }

    for (const char* id :
         {"a", "abc_DEF-123", "0123456789012345678901234567890123456789012345678901234567890123"})
        EXPECT_TRUE(EWebService::isValidId(id)) << id;
    for (const char* id : {"", "a b", "a/b", "<x>", "\"q\"", "abc\n",
                           "01234567890123456789012345678901234567890123456789012345678901234"})
        EXPECT_FALSE(EWebService::isValidId(id)) << id;

    EXPECT_EQ(EWebService::loginBody("a\"b", "p\\w\n"), "{\"name\":\"a\\\"b\",\"password\":\"p\\\\w\\n\"}");
    EXPECT_EQ(EWebService::jsonString(QString("\x01") + QChar(0x00E9)), "\"\\u0001\xC3\xA9\"");

    // Tokens live per origin.
    EWebService::forgetAllTokens();
    EWebService::setToken("https://a.example:443/x", "t");
    EXPECT_EQ(EWebService::token("https://a.example"), "t");
    EXPECT_FALSE(EWebService::hasToken("https://b.example"));
    EXPECT_FALSE(EWebService::hasToken("https://a.example:8443"));
    EWebService::dropToken("https://a.example");
    EXPECT_FALSE(EWebService::hasToken("https://a.example"));
}

TEST_F(WebExport, FullExportUploadsThenPostsTheArticle)
{
    auto d = sample();
    EWebService::setToken(service_.url(), "T0K");
    const Outcome outcome = run(d.get(), service_.url(), "{size: 12}");
    ASSERT_TRUE(outcome.published) << outcome.message.toStdString();
    EXPECT_EQ(outcome.message, "The document was published at " + service_.url() + "/notes.");
    // Three uploads and the article: each reply a step on.
    ASSERT_FALSE(outcome.steps.empty());
    EXPECT_EQ(outcome.steps.front(), std::make_pair(0, 4));
    EXPECT_EQ(outcome.steps.back(), std::make_pair(3, 4));
    for (size_t i = 1; i < outcome.steps.size(); ++i)
        EXPECT_EQ(outcome.steps[i].first, outcome.steps[i - 1].first + 1) << i;
    ASSERT_EQ(service_.requests.size(), 4u);
    EXPECT_EQ(service_.count("/api/equations"), 2);
    EXPECT_EQ(service_.count("/api/images"), 1);
    EXPECT_EQ(service_.requests.back().path, "/api/articles");
    for (const Request& r : service_.requests) {
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.headers.value("x-access-token"), "T0K") << r.path.toStdString();
    }
    for (const Request& r : service_.requests) {
        if (r.path == "/api/equations") {
            EXPECT_FALSE(QJsonDocument::fromJson(r.body).isNull()) << r.body.toStdString();
            EXPECT_EQ(r.headers.value("content-type"), "application/json");
        }
        if (r.path == "/api/images")
            EXPECT_TRUE(r.body.contains("\x89PNG")) << "the picture goes as PNG";
    }

    QJsonParseError error;
    const QJsonObject article = QJsonDocument::fromJson(service_.requests.back().body, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << service_.requests.back().body.toStdString();
    EXPECT_EQ(article.keys(), (QStringList{"content", "equations", "images", "options", "path", "title"}));
    EXPECT_EQ(article.value("title").toString(), "My \"notes\"");
    EXPECT_EQ(article.value("options").toObject().value("size").toInt(), 12);
    // Equations in document order, whatever order their ids came in.
    const QJsonArray equations = article.value("equations").toArray();
    ASSERT_EQ(equations.size(), 2);
    const QString content = article.value("content").toString();
    EXPECT_TRUE(
        content.startsWith("<article>\n<p class=\"kxEqn\" data-equationID=\"" + equations[0].toString()))
        << content.toStdString();
    EXPECT_LT(content.indexOf(equations[0].toString()), content.indexOf(equations[1].toString()));
    const QJsonArray images = article.value("images").toArray();
    ASSERT_EQ(images.size(), 1);
    EXPECT_TRUE(
        content.contains("<img src=\"" + service_.url() + "/api/images/" + images[0].toString() + "\"/>"))
        << content.toStdString();
    EXPECT_TRUE(content.contains("a &quot;quoted&quot; \\ line")) << content.toStdString();
    EXPECT_TRUE(content.endsWith("</article>\n"));
}

// Cancelled while an upload waits for a slow server: the export ends at once,
// once, saying it was cancelled and that no article was sent; the waiting
// reply is given up, no article is posted later, and the task goes. Cancelled
// again, nothing more happens.
TEST_F(WebExport, CancelWhileAnUploadWaitsEndsTheExportWithoutAnArticle)
{
    bool replySent = false;
    service_.script = [&](const Request& r, int i) {
        Response response = FakeWebService::defaultAnswer(r, i);
        response.silent = r.path == "/api/images";
        replySent = replySent || r.path == "/api/images";
        return response;
    };
    EWebService::setToken(service_.url(), "T0K");
    auto d = sample();
    EWebExportPrefs prefs;
    prefs.server = service_.url();
    prefs.path = "notes";
    auto* task = new EJSONTask(prefs, manager(), d.get());
    QPointer<EJSONTask> alive(task);
    int told = 0;
    bool published = true;
    QString message;
    std::vector<std::pair<int, int>> steps;
    QObject::connect(task, &EJSONTask::progress,
                     [&](int done, int total) { steps.emplace_back(done, total); });
    QObject::connect(task, &EJSONTask::finished, [&](bool ok, const QString& text) {
        ++told;
        published = ok;
        message = text;
    });
    task->doTask();
    // Both equations answered, the picture not.
    ASSERT_TRUE(runUntil([&] { return !steps.empty() && steps.back() == std::make_pair(2, 4); }));
    ASSERT_TRUE(replySent);
    ASSERT_EQ(told, 0);
    task->cancel();
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(published);
    EXPECT_EQ(message, "Publishing was cancelled; the article was not sent.");
    EXPECT_TRUE(task->wasCancelled());
    task->cancel();
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(runUntil([&] { return alive.isNull(); }));
    // Nothing more is heard or sent afterwards.
    bool waited = false;
    QTimer::singleShot(300, [&] { waited = true; });
    runUntil([&] { return waited; });
    EXPECT_EQ(service_.count("/api/articles"), 0);
    EXPECT_EQ(told, 1);
}

TEST(WebServiceRules, APublishedPagesAddressIsTheServerAndTheEncodedPath)
{
    struct Case {
        const char* server;
        const char* path;
        const char* address;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080", "notes", "http://127.0.0.1:8080/notes"},
        {"https://example.org/", "/course/week 1", "https://example.org/course/week%201"},
        {"https://example.org/base", "a?b#c", "https://example.org/base/a%3Fb%23c"},
        {"https://example.org", "\u00e9t\u00e9", "https://example.org/%C3%A9t%C3%A9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EWebService::pageAddress(QString::fromUtf8(c.server), QString::fromUtf8(c.path)), c.address)
            << c.path;
}

TEST_F(WebExport, ADocumentWithoutUploadsPostsTheArticleAtOnce)
{
    auto d = documentOf({{K::kText, "only text"}});
    layOut(d.get());
    const Outcome outcome = run(d.get(), service_.url());
    ASSERT_TRUE(outcome.published);
    ASSERT_EQ(service_.requests.size(), 1u);
    const QJsonObject article = QJsonDocument::fromJson(service_.requests[0].body).object();
    EXPECT_EQ(article.value("equations").toArray().size(), 0);
    EXPECT_EQ(article.value("images").toArray().size(), 0);
    EXPECT_TRUE(article.value("options").toObject().isEmpty());
    EXPECT_FALSE(service_.requests[0].headers.contains("x-access-token")) << "no login, no token";
}

TEST_F(WebExport, FailedUploadsEndTheExportWithoutAnArticle)
{
    struct Case {
        const char* name;
        std::function<Response(const Request&, int)> script;
        const char* message;
        // Only the silent server waits out the limit; the others answer, and
        // a loaded machine must not turn their answer into a time-out.
        int timeoutMs = 30000;
    };
    const Case cases[] = {
        {"error status",
         [](const Request& r, int i) {
             return r.path == "/api/images" ? Response{500, "Internal error"}
                                            : FakeWebService::defaultAnswer(r, i);
         },
         "status 500"},
        {"error body is no id",
         [](const Request& r, int i) {
             return r.path == "/api/equations" ? Response{200, "<html>oops</html>"}
                                               : FakeWebService::defaultAnswer(r, i);
         },
         "id"},
        {"401",
         [](const Request& r, int i) {
             return r.path == "/api/equations" ? Response{401, "expired"}
                                               : FakeWebService::defaultAnswer(r, i);
         },
         "status 401"},
        {"no answer",
         [](const Request& r, int i) {
             return r.path == "/api/images" ? Response{200, "", true} : FakeWebService::defaultAnswer(r, i);
         },
         "in time", 500},
    };
    for (const Case& c : cases) {
        FakeWebService service;
        service.script = c.script;
        EWebService::setToken(service.url(), "T0K");
        EWebService::setTimeoutMs(c.timeoutMs);
        auto d = sample();
        const Outcome outcome = run(d.get(), service.url());
        EXPECT_FALSE(outcome.published) << c.name;
        EXPECT_TRUE(outcome.message.contains(c.message)) << c.name << ": " << outcome.message.toStdString();
        EXPECT_EQ(service.count("/api/articles"), 0) << c.name;
        EXPECT_EQ(EWebService::hasToken(service.url()), std::string(c.name) != "401") << c.name;
    }
}

TEST_F(WebExport, TokensStayWithTheirServerAndPlainHttpStaysLocal)
{
    FakeWebService other;
    EWebService::setToken(service_.url(), "T0K");
    auto d = sample();
    ASSERT_TRUE(run(d.get(), other.url()).published);
    ASSERT_FALSE(other.requests.empty());
    for (const Request& r : other.requests)
        EXPECT_FALSE(r.headers.contains("x-access-token")) << r.path.toStdString();

    const Outcome refused = run(d.get(), "http://example.org");
    EXPECT_FALSE(refused.published);
    EXPECT_TRUE(refused.message.contains("https")) << refused.message.toStdString();
}

TEST_F(WebExport, LoginDialogKeepsTheTokenOrShowsTheMessage)
{
    const auto network = manager();
    service_.script = [](const Request& r, int) {
        const bool good = r.body.contains("\"password\":\"right\"");
        return good ? Response{200, "{\"success\":true,\"token\":\"abc\"}"}
                    : Response{200, "{\"success\":false,\"message\":\"Bad password\"}"};
    };
    WebLoginDialog login(network.get(), service_.url(), nullptr);
    EXPECT_EQ(login.passwordEdit()->echoMode(), QLineEdit::Password);
    login.userNameEdit()->setText("me \"quoted\"");
    login.passwordEdit()->setText("wrong");
    login.validate();
    ASSERT_TRUE(runUntil([&] { return login.messageLabel()->text().startsWith("Error"); }));
    EXPECT_EQ(login.messageLabel()->text(), "Error: Bad password");
    EXPECT_FALSE(EWebService::hasToken(service_.url()));
    EXPECT_FALSE(QJsonDocument::fromJson(service_.requests[0].body).isNull()) << "a well-formed login body";

    login.passwordEdit()->setText("right");
    login.validate();
    ASSERT_TRUE(runUntil([&] { return EWebService::hasToken(service_.url()); }));
    EXPECT_EQ(EWebService::token(service_.url()), "abc");
    EXPECT_EQ(login.result(), QDialog::Accepted);
}

TEST_F(WebExport, OptionsDialogChangesThePreferencesOnlyWhenAccepted)
{
    std::vector<QString> messages;
    int logins = 0;
    WebDocumentDialog::setMessageShower([&](QWidget*, const QString& text) { messages.push_back(text); });
    WebDocumentDialog::setLoginRunner([&](QNetworkAccessManager*, const QString& server, QWidget*) {
        ++logins;
        EWebService::setToken(server, "t");
        return true;
    });
    EWebExportPrefs prefs;
    prefs.server = service_.url();
    prefs.path = "p";
    const auto network = manager();
    {
        WebDocumentDialog dialog(prefs, network.get(), nullptr);
        EXPECT_EQ(dialog.serverEdit()->text(), service_.url());
        dialog.optionsEdit()->setText("{a:1");
        dialog.titleEdit()->setText("changed");
        dialog.validate();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], "Options must be a valid JavaScript literal expression.");
        EXPECT_EQ(prefs.title, "") << "nothing changes while the dialog is not accepted";

        dialog.optionsEdit()->setText("{a: [1, \"x\"]}");
        dialog.validate();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(prefs.options, "{\"a\":[1,\"x\"]}");
        EXPECT_EQ(prefs.title, "changed");
        EXPECT_EQ(logins, 1);
    }
    {
        // A known token asks for no second login; a remote http server is refused.
        WebDocumentDialog dialog(prefs, network.get(), nullptr);
        dialog.validate();
        EXPECT_EQ(logins, 1);
        dialog.serverEdit()->setText("http://example.org");
        dialog.validate();
        EXPECT_EQ(messages.size(), 2u);
        EXPECT_EQ(prefs.server, service_.url());
    }
    WebDocumentDialog::setMessageShower(nullptr);
    WebDocumentDialog::setLoginRunner(nullptr);
}

// A login left waiting when its network manager goes (the dialogs closed
// before the server answered) ends at its time limit like one to a silent server,
// without touching the reply that went with the manager, and then goes.
TEST_F(WebExport, ARequestThatOutlivesItsManagerEndsAtItsTimeLimit)
{
    service_.script = [](const Request&, int) {
        Response silent;
        silent.silent = true;
        return silent;
    };
    EWebService::setTotalTimeoutMs(300);
    auto network = manager();
    int told = 0;
    EJSONRequest::Result result;
    QPointer<QObject> request =
        new EJSONLoginRequest(network.get(), service_.url(), "me", "pw", [&](const EJSONRequest::Result& r) {
            ++told;
            result = r;
        });
    ASSERT_TRUE(runUntil([&] { return service_.requests.size() == 1; }));
    network.reset();
    EXPECT_TRUE(runUntil([&] { return told > 0; }));
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.error, "The server did not answer in time.");
    EXPECT_TRUE(runUntil([&] { return request.isNull(); }));
}

using testsupport::resetPeakResident;
using testsupport::statusBytes;

// A server that answers an upload with a gigabyte, without end, or a byte at
// a time: each export ends with its message within the reply's limits, the
// memory stays bounded, and the program goes on (the next export publishes).
// The memory an export takes at its peak stays within three times the reply
// limit (4 MB): the capped reply, and what the network layer has read ahead
// of it; neither a gigabyte nor an endless answer is held.
TEST_F(WebExport, OverlongEndlessAndDrippingRepliesEndTheExportWithinTheirLimits)
{
    // Only the drip is ended by the clock: the others have the whole time a
    // request may take, so that their size alone ends them, however slowly
    // a busy machine reads. Silence never lasts half a second in the drip:
    // only the whole request's time can end it.
    const struct {
        const char* name;
        Response::Stream stream;
        const char* message;
        int silenceMs;
        int totalMs;
    } cases[] = {
        {"a gigabyte", Response::Stream::Gigabyte, "too large", 30000, 120000},
        {"endless", Response::Stream::Endless, "too large", 30000, 120000},
        {"a drip", Response::Stream::Drip, "in time", 500, 3000},
    };
    // What the first export of the process sets up (the network's thread,
    // its buffers, the document's fonts) is not counted.
    auto warm = sample();
    ASSERT_TRUE(run(warm.get(), service_.url()).published);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWebService service;
        service.script = [&c](const Request& r, int i) {
            Response response = FakeWebService::defaultAnswer(r, i);
            if (r.path == "/api/equations")
                response.stream = c.stream;
            return response;
        };
        EWebService::setTimeoutMs(c.silenceMs);
        EWebService::setTotalTimeoutMs(c.totalMs);
        auto d = sample();
        const bool peakKnown = resetPeakResident();
        const long long before = statusBytes("VmRSS");
        const Outcome outcome = run(d.get(), service.url());
        const long long growth = statusBytes(peakKnown ? "VmHWM" : "VmRSS") - before;
        EXPECT_FALSE(outcome.published);
        EXPECT_TRUE(outcome.message.contains(c.message)) << outcome.message.toStdString();
        EXPECT_EQ(service.count("/api/articles"), 0);
        if (testsupport::kResidentMemoryIsTheCodes)
            EXPECT_LT(growth, 3 * EWebService::replyLimit())
                << (peakKnown ? "at the peak" : "after the export");
        if (c.stream == Response::Stream::Drip)
            EXPECT_LT(service.streamed, 1000) << "the drip was cut off before its end";
    }
    EWebService::setTimeoutMs(30000);
    EWebService::setTotalTimeoutMs(120000);
    // A small limit set by the caller counts too, also for a reply that
    // arrives whole at once; the export hears of it once.
    {
        FakeWebService service;
        service.script = [](const Request& r, int i) {
            return r.path == "/api/equations" ? Response{200, QByteArray(64, 'x')}
                                              : FakeWebService::defaultAnswer(r, i);
        };
        EWebService::setReplyLimit(16);
        auto small = sample();
        int told = 0;
        EWebExportPrefs prefs;
        prefs.server = service.url();
        auto* task = new EJSONTask(prefs, manager(), small.get());
        QString message;
        QObject::connect(task, &EJSONTask::finished, [&](bool, const QString& text) {
            ++told;
            message = text;
        });
        task->doTask();
        EXPECT_TRUE(runUntil([&] { return told > 0; }));
        EXPECT_TRUE(message.contains("too large")) << message.toStdString();
        EXPECT_EQ(told, 1);
        EWebService::setReplyLimit(4 * 1024 * 1024);
    }
    auto d = sample();
    EXPECT_TRUE(run(d.get(), service_.url()).published);
}

namespace {

// The stand-in service on a thread of its own: it streams on while the
// thread that reads the replies is held.
class ServiceOnItsOwnThread {
public:
    explicit ServiceOnItsOwnThread(std::function<Response(const Request&, int)> script)
    {
        thread_.reset(QThread::create([this, script] {
            FakeWebService service;
            service.script = script;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                url_ = service.url();
                service_ = &service;
            }
            started_.notify_all();
            QEventLoop loop;
            loop.exec();
            std::lock_guard<std::mutex> lock(mutex_);
            service_ = nullptr;
        }));
        thread_->start();
        std::unique_lock<std::mutex> lock(mutex_);
        started_.wait(lock, [this] { return service_ != nullptr; });
    }
    ~ServiceOnItsOwnThread()
    {
        thread_->quit();
        thread_->wait();
    }
    QString url() const { return url_; }
    qint64 streamed()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return service_ ? service_->streamed.load() : 0;
    }

private:
    std::unique_ptr<QThread> thread_;
    std::mutex mutex_;
    std::condition_variable started_;
    QString url_;
    FakeWebService* service_ = nullptr;
};

} // namespace

// A reply read late, as on a busy machine: the thread that reads it is held
// while the service floods it with 64 MB without a length. However long the
// reads wait, the network layer takes in no more than the reply's limit in
// the meantime, so the memory stays within its bound, and once read the
// reply is too large, not late. The hold ends when the service has sent the
// whole flood (which a network layer without a bound takes in at once) or
// after a while, since with the bound the service cannot send it.
TEST_F(WebExport, AReplyReadLateIsHeldToItsLimitByTheNetworkLayer)
{
    ServiceOnItsOwnThread service([](const Request& r, int i) {
        Response response = FakeWebService::defaultAnswer(r, i);
        response.stream = Response::Stream::Flood;
        return response;
    });
    // What the first request of the process sets up is not counted.
    auto warmNetwork = manager();
    {
        bool told = false;
        new EJSONEquationRequest(warmNetwork.get(), service_.url(), "{}",
                                 [&](const EJSONRequest::Result&) { told = true; });
        ASSERT_TRUE(runUntil([&] { return told; }));
    }
    const auto network = manager();
    int told = 0;
    EJSONRequest::Result result;
    const bool peakKnown = resetPeakResident();
    const long long before = statusBytes("VmRSS");
    new EJSONEquationRequest(network.get(), service.url(), "{}", [&](const EJSONRequest::Result& r) {
        ++told;
        result = r;
    });
    ASSERT_TRUE(runUntil([&] { return service.streamed() > 0; }));
    QElapsedTimer held;
    held.start();
    while (service.streamed() < Response::kFlood && held.elapsed() < 2000)
        QThread::msleep(10);
    EXPECT_TRUE(runUntil([&] { return told > 0; }));
    const long long growth = statusBytes(peakKnown ? "VmHWM" : "VmRSS") - before;
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "The server's answer is too large.");
    if (testsupport::kResidentMemoryIsTheCodes)
        EXPECT_LT(growth, 3 * EWebService::replyLimit()) << (peakKnown ? "at the peak" : "after the request");
    EXPECT_LT(service.streamed(), Response::kFlood) << "the network layer took in the whole flood";
}

// A login whose reply is not JSON says so.
TEST_F(WebExport, ALoginReplyThatIsNotJsonSaysSo)
{
    const auto network = manager();
    service_.script = [](const Request&, int) { return Response{200, "<html>Welcome</html>"}; };
    WebLoginDialog login(network.get(), service_.url(), nullptr);
    login.userNameEdit()->setText("me");
    login.passwordEdit()->setText("pw");
    login.validate();
    ASSERT_TRUE(runUntil([&] { return login.messageLabel()->text().startsWith("Error"); }));
    EXPECT_EQ(login.messageLabel()->text(), "Error: The server's reply is not JSON.");
    EXPECT_FALSE(EWebService::hasToken(service_.url()));
}
