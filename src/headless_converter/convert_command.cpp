/*
 * Turns the command line into one run of the converter and its result into an exit status.
 * RunConvertCommand parses the arguments into an Options, settles usage errors, help and version
 * first, and only then starts a watch, a conversion to standard output or a conversion of each
 * file. The two conversions each build a ConversionState that their console and Converter share by
 * reference, so it is declared before both. How questions are answered and how much is reported is
 * derived from the options and from which streams are terminals.
 */
#include "convert_command.h"

#include <cerrno>
#include <cstring>

#include "batch_conversion.h"
#include "console_front_end.h"
#include "product_identity.h"
#include "shown_name.h"
#include "tagsmith/converter.h"
#include "watch_command.h"

namespace tagsmith {

namespace {

constexpr const char* kUsage =
    "Usage: tagsmith-convert [--yes] [--verbose] FILE...\n"
    "       tagsmith-convert --stdout [--yes] FILE|-\n"
    "       tagsmith-convert --watch FILE...\n"
    "Writes the Perl CGI script of each HTML page beside it.\n"
    "\n"
    "  --yes      answer every question with yes (replace existing scripts,\n"
    "             convert files of other types)\n"
    "  --verbose  report every step of every page, also on a terminal\n"
    "  --stdout   write the script of the one FILE to standard output and no\n"
    "             file; FILE - reads the page from standard input\n"
    "  --watch    convert each FILE, then again each time it is saved, replacing\n"
    "             its script without asking, until interrupted (Ctrl-C)\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "  --         end of options: every later argument is a FILE\n"
    "\n"
    "Exit status: 0 when every FILE got its script, 1 when any did not,\n"
    "2 for a usage error.\n";

// What reports call the streams of --stdout.
constexpr const char* kStandardInput = "standard input";
constexpr const char* kStandardOutput = "standard output";

// What the arguments asked for, before any check that it makes sense together; Conflict and
// RunConvertCommand judge that afterwards.
struct Options {
    bool yes = false;
    bool help = false;
    bool version = false;
    bool watch = false;
    bool verbose = false;
    bool to_stdout = false;
    std::vector<std::string> files;
    std::string unknown;  // the first option that is not ours
};

// Ties an option's spellings to the member of Options it sets; short_name is null where there is
// only the long form.
struct Flag {
    const char* long_name;
    const char* short_name;
    bool Options::*value;
};

constexpr Flag kFlags[] = {
    {"--yes", "-y", &Options::yes},
    {"--help", "-h", &Options::help},
    {"--version", nullptr, &Options::version},
    {"--watch", nullptr, &Options::watch},
    {"--verbose", "-v", &Options::verbose},
    {"--stdout", nullptr, &Options::to_stdout},
};

// Matches whole arguments only, so "-y" and "-v" work but a joined "-yv" is not known. Returns
// false without touching the options when nothing matches.
bool SetFlag(const std::string& argument, Options& options) {
    for (const Flag& flag : kFlags) {
        if (argument == flag.long_name || (flag.short_name && argument == flag.short_name)) {
            options.*flag.value = true;
            return true;
        }
    }
    return false;
}

Options ParseOptions(const std::vector<std::string>& arguments) {
    Options options;
    bool only_files = false;
    for (const std::string& argument : arguments) {
        // The empty test comes before argument[0] is looked at, and an empty argument counts as a
        // file. A lone "-" is a file too, though it starts like an option.
        if (only_files || argument.empty() || argument[0] != '-' || argument == "-") {
            options.files.push_back(argument);
        } else if (argument == "--") {
            only_files = true;
        } else if (!SetFlag(argument, options) && options.unknown.empty()) {
            // Later flags are still set after an unknown one, but only the first unknown is kept:
            // "--foo --yes --bar" gives yes and "--foo".
            options.unknown = argument;
        }
    }
    return options;
}

// Why the options cannot run together, or nothing when they can.
const char* Conflict(const Options& options) {
    if (options.to_stdout && options.watch) {
        return "--stdout and --watch cannot be used together";
    }
    // The caller has already turned away an empty list, so passing this test with --stdout means
    // exactly one file.
    if (options.to_stdout && options.files.size() > 1) {
        return "--stdout takes one FILE";
    }
    return nullptr;
}

// --yes wins over a terminal; without it, input that is no terminal means every question is
// declined.
ConsoleAnswers AnswersFor(const Options& options, bool input_is_terminal) {
    if (options.yes) {
        return ConsoleAnswers::Yes;
    }
    return input_is_terminal ? ConsoleAnswers::Ask : ConsoleAnswers::No;
}

// The script of the one page on standard output, whole or not at all; a filter tells
// only its failures.
int ConvertToStandardOutput(const Options& options, const ConsoleStreams& streams) {
    if (streams.output_closed) {
        std::fprintf(streams.errors, "%s%s: %s\n", kReportPrefix, kStandardOutput,
                     std::strerror(EBADF));
        return kExitSomeFailed;
    }
    ConversionState state;
    ConsoleFrontEnd console(
        state, AnswersFor(options, streams.input_is_terminal), streams.input,
        ReportOutput(streams.errors),
        options.verbose ? ConsoleReport::Everything : ConsoleReport::FailuresOnly);
    // The script is written to the descriptor, past the stream's buffer: text still waiting there
    // would otherwise come out after it.
    std::fflush(streams.output);
    Converter converter(state, console, {::fileno(streams.output), kStandardOutput});
    const std::string& file = options.files.front();
    const ConversionOutcome outcome =
        file == "-" ? converter.ConvertOpenPage(::fileno(streams.input), kStandardInput)
                    : converter.RequestConversion(file);
    return outcome == ConversionOutcome::Created ? kExitAllConverted : kExitSomeFailed;
}

// Every line where standard error is a log or --verbose asks for them; on a terminal, one
// progress line and the failures.
ConsoleReport BatchReport(const Options& options, bool errors_is_terminal) {
    if (options.verbose) {
        return ConsoleReport::Everything;
    }
    return errors_is_terminal ? ConsoleReport::FailuresOnly : ConsoleReport::OneLinePerPage;
}

int ConvertEach(const Options& options, const ConsoleStreams& streams) {
    ConversionState state;
    const ConsoleReport report = BatchReport(options, streams.errors_is_terminal);
    const ConsoleAnswers answers = AnswersFor(options, streams.input_is_terminal);
    ConsoleFrontEnd console(state, answers, streams.input, ReportOutput(streams.errors), report);
    // A log or a verbose report gets no progress line, since it already has a line for each page.
    if (report == ConsoleReport::FailuresOnly) {
        console.ShowProgress(options.files.size());
    }
    bool all_created = true;
    // Questions need the user's answers one at a time, so Ask converts in sequence, as does a
    // single file, which has nothing to overlap with.
    if (answers != ConsoleAnswers::Ask && options.files.size() > 1) {
        all_created = ConvertBatch(options.files, answers, report, console, streams.errors);
    } else {
        Converter converter(state, console);
        for (const std::string& file : options.files) {
            const ConversionOutcome outcome = converter.RequestConversion(file);
            console.PageDone(outcome);
            // A failure is remembered but does not stop the loop: the remaining files are still
            // converted.
            all_created = all_created && outcome == ConversionOutcome::Created;
        }
    }
    console.BatchDone();
    return all_created ? kExitAllConverted : kExitSomeFailed;
}

}  // namespace

int RunConvertCommand(const std::vector<std::string>& arguments, const ConsoleStreams& streams) {
    const Options options = ParseOptions(arguments);
    // Comes before help and version, so "--help --foo" is a usage error.
    if (!options.unknown.empty()) {
        std::fprintf(streams.errors, "%sunknown option '", kReportPrefix);
        ReportOutput errors(streams.errors);
        WriteShownName(options.unknown, errors);
        std::fprintf(streams.errors, "'\n%s", kUsage);
        return kExitUsage;
    }
    if (options.help) {
        std::fputs(kUsage, streams.output);
        return kExitAllConverted;
    }
    if (options.version) {
        std::fprintf(streams.output, "tagsmith-convert (%s) %s\nCopyright %s\nLicense: %s\n",
                     product::kName, product::kVersion, product::kAuthorName, product::kLicense);
        return kExitAllConverted;
    }
    if (options.files.empty()) {
        std::fputs(kUsage, streams.errors);
        return kExitUsage;
    }
    if (const char* conflict = Conflict(options)) {
        std::fprintf(streams.errors, "%s%s\n%s", kReportPrefix, conflict, kUsage);
        return kExitUsage;
    }

    if (options.watch) {
        // Made before RunWatch converts anything, because it blocks the ending signals and only
        // threads started later inherit that. When it yields nothing, errno holds the reason and
        // must be read before another call can change it.
        const auto watch = MakeSystemFolderWatch();
        if (!watch) {
            std::fprintf(streams.errors, "%scannot watch: %s\n", kReportPrefix,
                         WatchRefusalReason(errno).c_str());
            return kExitSomeFailed;
        }
        return RunWatch(options.files, *watch, streams.errors);
    }
    return options.to_stdout ? ConvertToStandardOutput(options, streams)
                             : ConvertEach(options, streams);
}

}  // namespace tagsmith
