/*
 * Runs a conversion in a child process and checks what came out of it against the report the user
 * should see. On the engine route the child records its outcome and events and sends them through
 * the report pipe as length-prefixed texts, which the parent splits again into an EngineRun. On
 * the converter route the evidence is the exit status and standard error of tagsmith-convert. Both
 * checkers draw their expected wording from TextsOf and return an empty string on success or a
 * description of the problems. CheckConversion picks the route and joins the two halves.
 */
#include "engine_run.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ostream>

#include "recording_front_end.h"
#include "reference_script.h"
#include "tagsmith/converter.h"
#include "tagsmith/termination_signals.h"

namespace tagsmith::reliability {

namespace {

// Writes one frame: the length as eight bytes in the machine's own byte order, then the text.
// Parent and child are the same program, so the order agrees. The length prefix lets a text hold
// newlines or any other byte. The loop carries on after a short write.
void Send(int fd, const std::string& text) {
    const std::uint64_t size = text.size();
    std::string frame(reinterpret_cast<const char*>(&size), sizeof size);
    frame += text;
    for (std::size_t sent = 0; sent < frame.size();) {
        const ssize_t n = ::write(fd, frame.data() + sent, frame.size() - sent);
        if (n <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(n);
    }
}

// Undoes a run of Send calls. A final text that was cut short comes back as the part that arrived,
// since substr stops at the end of the data, and fewer than eight bytes left over are ignored.
std::vector<std::string> Receive(const std::string& frames) {
    std::vector<std::string> texts;
    std::size_t at = 0;
    while (at + sizeof(std::uint64_t) <= frames.size()) {
        std::uint64_t size = 0;
        // Copied rather than read through a pointer, because a frame may start at any offset:
        // after the one-character text "0" the next length begins at byte 9.
        std::memcpy(&size, frames.data() + at, sizeof size);
        at += sizeof size;
        texts.push_back(frames.substr(at, size));
        at += size;
    }
    return texts;
}

bool Contains(const std::vector<std::string>& events, const std::string& event) {
    return std::find(events.begin(), events.end(), event) != events.end();
}

// Searches backwards and passes over events that are not statuses, such as messages. The result is
// empty when no status was recorded.
std::string LastStatus(const std::vector<std::string>& events) {
    for (auto event = events.rbegin(); event != events.rend(); ++event) {
        if (event->rfind("blue ", 0) == 0 || event->rfind("red ", 0) == 0) {
            return *event;
        }
    }
    return {};
}

bool EndsWith(const std::string& text, const std::string& end) {
    // The size test must come first: without it the subtraction would wrap around for a text
    // shorter than the end.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string DescribeEvents(const std::vector<std::string>& events) {
    std::string lines = "events:\n";
    for (const std::string& event : events) {
        lines += "  " + event + "\n";
    }
    return lines;
}

// The message and the last status of each report; `path` is the page's or the script's.
struct ReportTexts {
    std::string message;  // empty: no message
    std::string status;
    // The first word of the matching status event; only the engine check uses it.
    const char* color;
};

ReportTexts TextsOf(Report report, const std::string& path) {
    switch (report) {
        case Report::Created:
            return {"", "Created PERL File: " + path, "blue"};
        case Report::UnableToOpen:
            return {"ERROR: Unable to Open File: \r\n" + path, "Unable to Open File: " + path,
                    "red"};
        case Report::NotFound:
            return {"ERROR: File Not Found: \r\n" + path, "File Not Found: " + path, "red"};
    }
    return {};
}

}  // namespace

EngineRun ConvertInChild(const std::string& path, const ChildSetup& setup) {
    EngineRun run;
    run.child = RunInChild(setup, [&path](int report) {
        SetUpSignalsForConverting();  // as each program does before it converts
        ConversionState state;
        testing::RecordingFrontEnd front_end(state);
        front_end.default_answer = true;
        const ConversionOutcome outcome = Converter(state, front_end).RequestConversion(path);
        // The outcome has to be the first frame, because the parent reads the first text as a
        // number and the rest as events.
        Send(report, std::to_string(static_cast<int>(outcome)));
        for (const std::string& event : front_end.events) {
            Send(report, event);
        }
    });
    std::vector<std::string> texts = Receive(run.child.output);
    // Without a single frame the outcome stays Dropped, so the child's exit has to be checked
    // before the outcome means anything.
    if (!texts.empty()) {
        run.outcome = static_cast<ConversionOutcome>(std::stoi(texts.front()));
        run.events.assign(texts.begin() + 1, texts.end());
    }
    return run;
}

std::string CheckEngineReport(const EngineRun& run, Report report, const std::string& path) {
    // Checked first, since events from a child that died may be incomplete.
    if (!run.child.Exited(0)) {
        return "the child did not end normally: " + run.child.errors;
    }
    const ReportTexts texts = TextsOf(report, path);
    std::string problems;
    // The message may stand anywhere among the events, while the status below must be the last
    // one.
    if (!texts.message.empty() && !Contains(run.events, "message " + texts.message)) {
        problems += "no message \"" + texts.message + "\"\n";
    }
    const std::string status = std::string(texts.color) + " " + texts.status;
    if (LastStatus(run.events) != status) {
        problems += "the last status is not \"" + status + "\"\n";
    }
    if (report != Report::Created) {
        for (const std::string& event : run.events) {
            if (event.rfind("blue Created PERL File: ", 0) == 0) {
                problems += "a false success: " + event + "\n";
            }
        }
    }
    return problems.empty() ? problems : problems + DescribeEvents(run.events);
}

std::string CheckConverterReport(const ChildResult& run, Report report, const std::string& path) {
    const int status = report == Report::Created ? 0 : 1;
    if (!run.Exited(status)) {
        return "exit status " + std::to_string(run.exit_status) + ", signal " +
               std::to_string(run.signal) + ", errors:\n" + run.errors;
    }
    // The console writes each message on one line after its name: a message's CR LF
    // after a blank adds nothing, and a newline in a name is shown as \n.
    std::string shown_path;
    for (const char c : path) {
        shown_path += c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    const ReportTexts texts = TextsOf(report, shown_path);
    std::string problems;
    const std::string prefix = "tagsmith-convert: ";
    std::string message = texts.message;
    // The first match is the one in the fixed wording, which precedes the path. "Not Found:
    // \r\n/a" becomes "Not Found: /a".
    if (const auto crlf = message.find(" \r\n"); crlf != std::string::npos) {
        message.replace(crlf, 3, " ");
    }
    if (!message.empty() && run.errors.find(prefix + message + "\n") == std::string::npos) {
        problems += "no message \"" + message + "\"\n";
    }
    // A failed write ends in one more line: the system's reason.
    std::string last = run.errors;
    if (report == Report::UnableToOpen) {
        // Starting at size - 2 skips the newline that ends the text. For "A\nB\n" the search
        // starts at index 2 and finds the newline at 1, so the resize below leaves "A\n", with the
        // newline the status check expects. Empty errors give npos and are reported as lacking a
        // reason.
        const auto reason = last.rfind('\n', last.size() - 2);
        if (reason == std::string::npos || last.compare(reason + 1, prefix.size(), prefix) != 0) {
            problems += "no reason after the report\n";
        } else {
            last.resize(reason + 1);
        }
    }
    if (!EndsWith(last, prefix + texts.status + "\n")) {
        problems += "the last status is not \"" + texts.status + "\"\n";
    }
    if (report != Report::Created && run.errors.find("Created PERL File: ") != std::string::npos) {
        problems += "a false success\n";
    }
    return problems.empty() ? problems : problems + "errors:\n" + run.errors;
}

// GoogleTest finds this overload by the argument's namespace and uses it to show the route in
// failure messages.
void PrintTo(Route route, std::ostream* out) {
    *out << (route == Route::Engine ? "engine" : "converter");
}

std::string RouteSuffix(Route route) {
    return route == Route::Engine ? "_by_engine" : "_by_converter";
}

std::string CheckConversion(Route route, const std::string& page, const ChildSetup& setup,
                            Report report, const std::string& path, bool yes) {
    if (route == Route::Engine) {
        return CheckEngineReport(ConvertInChild(page, setup), report, path);
    }
    std::vector<std::string> argv = {ConverterProgram()};
    if (yes) {
        argv.emplace_back("--yes");
    }
    // Ends the options by the usual convention, so that a page whose name starts with a dash is
    // still taken as a path.
    argv.emplace_back("--");
    argv.push_back(page);
    return CheckConverterReport(RunProgram(argv, setup), report, path);
}

std::string ExpectedOutput(std::string_view page) {
    std::string output = "Content-type: text/html\n\n";
    for (const std::string& line : testing::ReferenceLines(page)) {
        output += line + "\n";
    }
    return output;
}

}  // namespace tagsmith::reliability
