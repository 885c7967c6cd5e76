// A real web server runs the scripts as CGI: lighttpd on the loopback address, on a
// free port, with its own configuration in the sandbox, fetched with curl.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"
#include "engine_run.h"
#include "files.h"
#include "page_table.h"
#include "temp_folder.h"

namespace tagsmith::reliability {
namespace {

using testing::Must;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// The paths are absolute because the program is started by them directly, without relying on a
// search through PATH.
constexpr const char* kServer = "/usr/sbin/lighttpd";
constexpr const char* kCurl = "/usr/bin/curl";

// Binds a socket to port 0, which makes the kernel pick a free port, and reads the choice back
// with getsockname. The socket is closed before returning so that the server can bind the same
// port. The result is 0 when either call fails.
int FreeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

// Tries one TCP connection and drops it without sending a request. On the loopback address a port
// nobody listens on refuses at once, so Ready can call this in a loop.
bool Accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool connected =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The server of one test, stopped by its pid when the test ends, however it ends.
class WebServer {
public:
    // Writes the whole configuration before starting the server, which reads it at start-up. Only
    // a reference to the folder is kept, so the folder must outlive this object.
    explicit WebServer(const TempFolder& box) : box_(box), port_(FreeLoopbackPort()) {
        std::string config;
        // Each value is already in the configuration's own syntax: strings carry quotes, lists
        // stand in parentheses and the port is a bare number, as in server.port = 8080.
        const std::pair<const char*, std::string> settings[] = {
            {"server.modules", "( \"mod_cgi\" )"},
            {"server.document-root", Quoted(box / "www")},
            {"server.bind", Quoted("127.0.0.1")},
            {"server.port", std::to_string(port_)},
            {"server.errorlog", Quoted(box / "log/error.log")},
            {"cgi.assign", "( \".pl\" => \"/usr/bin/perl\" )"},
        };
        for (const auto& [key, value] : settings) {
            config += std::string(key) + " = " + value + "\n";
        }
        // Started as root, the server runs as nobody, who must be able to write its log.
        Must(::mkdir((box / "log").c_str(), 0755), "mkdir");
        if (::geteuid() == 0) {
            config += "server.username = \"nobody\"\nserver.groupname = \"nogroup\"\n";
            const Account nobody = *UnprivilegedAccount();
            Must(::chown((box / "log").c_str(), nobody.uid, nobody.gid), "chown");
        }
        WriteFile(box / "lighttpd.conf", config);
        // With -D the server stays in the foreground, so the pid kept here is the server's own. A
        // server that went to the background would leave the destructor and Ready watching a
        // process that had already ended.
        server_ = StartProgram({kServer, "-D", "-f", box / "lighttpd.conf"});
    }
    // The signal goes out before FinishProgram because a server in the foreground runs until it is
    // told to stop.
    ~WebServer() {
        ::kill(server_.pid, SIGTERM);
        FinishProgram(server_);
    }
    // A copy would signal and finish the same process a second time.
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Waits until the server takes connections or has ended; bounded, not timed.
    bool Ready() const {
        // 400 attempts with 25 ms of sleep after each give about 10 seconds at most.
        for (int attempt = 0; attempt < 400; ++attempt) {
            if (Accepts(port_)) {
                return true;
            }
            // With WNOHANG the result is 0 while the server still runs. Its pid or an error ends
            // the wait early, for example when a bad configuration made the server quit.
            if (::waitpid(server_.pid, nullptr, WNOHANG) != 0) {
                return false;
            }
            ::usleep(25 * 1000);
        }
        return false;
    }

    // The name goes in unescaped, so it must already be fit for a URL.
    std::string Url(const std::string& name) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/" + name;
    }
    std::string ErrorLog() const { return ReadFile(box_ / "log/error.log"); }

private:
    const TempFolder& box_;
    int port_;
    RunningProgram server_;
};

struct Response {
    std::string status_line;
    std::string headers;  // lower-cased, each line ending in CR LF
    std::string body;
};

// Lets curl print the headers before the body (-i) and splits its output at the first blank line.
// -sS hides the progress meter but keeps error messages.
Response Fetch(const std::string& url) {
    const ChildResult fetched = RunProgram({kCurl, "-sS", "--max-time", "60", "-i", url});
    Response response;
    const std::string& raw = fetched.output;
    const auto head_end = raw.find("\r\n\r\n");
    // A failure is put into the status line, so the test's check for 200 fails and prints curl's
    // reason. Headers and body stay empty.
    if (!fetched.Exited(0) || head_end == std::string::npos) {
        response.status_line = "curl failed: " + fetched.errors;
        return response;
    }
    const auto first_end = raw.find("\r\n");
    response.status_line = raw.substr(0, first_end);
    // The count keeps the CR LF of the last header. For "HTTP/1.1 200 OK", CR LF, "A: b", two CR
    // LF, "hi", first_end is 15 and head_end is 21: the headers are the 6 bytes from 17, and the
    // body starts at 25.
    response.headers = raw.substr(first_end + 2, head_end + 2 - (first_end + 2));
    // Header names may come in either case, and lower-casing lets the test look for one spelling.
    // The unsigned char parameter matters because tolower is undefined for negative values.
    std::transform(response.headers.begin(), response.headers.end(), response.headers.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    response.body = raw.substr(head_end + 4);
    return response;
}

TEST(WebServer, ServesEveryScriptAsItsPage) {
    TempFolder box;
    Must(::chmod(box.Path().c_str(), 0755), "chmod");  // the server's own user reads the scripts
    ASSERT_EQ(::mkdir((box / "www").c_str(), 0755), 0);
    std::vector<std::string> arguments = {ConverterProgram()};
    for (const TablePage& page : PageTable()) {
        if (PrintsLiterally(page.bytes)) {
            WriteFile(box / ("www/" + page.name + ".html"), page.bytes);
            arguments.push_back(box / ("www/" + page.name + ".html"));
        }
    }
    const ChildResult converted = RunProgram(arguments);
    ASSERT_TRUE(converted.Exited(0)) << converted.errors;

    // Declared after the folder, the server is destroyed first and so has stopped before its files
    // are removed.
    WebServer server(box);
    ASSERT_TRUE(server.Ready()) << server.ErrorLog();
    for (const TablePage& page : PageTable()) {
        // The same condition as in the first loop: a page skipped there was never converted and
        // has no script to fetch.
        if (!PrintsLiterally(page.bytes)) {
            continue;
        }
        SCOPED_TRACE(page.name);
        const Response response = Fetch(server.Url(page.name + ".pl"));
        // The first 12 characters end with the status code, so the reason phrase after it does not
        // matter.
        EXPECT_EQ(response.status_line.substr(0, 12), "HTTP/1.1 200") << response.status_line;
        EXPECT_NE(response.headers.find("content-type: text/html\r\n"), std::string::npos)
            << response.headers;
        // The server takes the script's own header off the CGI output and answers with it as a
        // response header, so those 25 bytes never reach the body.
        EXPECT_EQ(response.body, ExpectedOutput(page.bytes).substr(25));  // less the header
    }
}

}  // namespace
}  // namespace tagsmith::reliability
