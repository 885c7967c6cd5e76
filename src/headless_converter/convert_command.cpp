#include "convert_command.h"

#include <cerrno>

#include "batch_conversion.h"
#include "console_front_end.h"
#include "product_identity.h"
#include "shown_name.h"
#include "tagsmith/converter.h"
#include "watch_command.h"

namespace tagsmith {

namespace {

constexpr const char* kUsage =
    "Usage: tagsmith-convert [--yes] FILE...\n"
    "       tagsmith-convert --watch FILE...\n"
    "Writes the Perl CGI script of each HTML page beside it.\n"
    "\n"
    "  --yes      answer every question with yes (replace existing scripts,\n"
    "             convert files of other types)\n"
    "  --watch    convert each FILE, then again each time it is saved, replacing\n"
    "             its script without asking, until interrupted (Ctrl-C)\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "  --         end of options: every later argument is a FILE\n"
    "\n"
    "Exit status: 0 when every FILE got its script, 1 when any did not,\n"
    "2 for a usage error.\n";

struct Options {
    bool yes = false;
    bool help = false;
    bool version = false;
    bool watch = false;
    std::vector<std::string> files;
    std::string unknown;  // the first option that is not ours
};

Options ParseOptions(const std::vector<std::string>& arguments) {
    Options options;
    bool only_files = false;
    for (const std::string& argument : arguments) {
        if (only_files || argument.empty() || argument[0] != '-' || argument == "-") {
            options.files.push_back(argument);
        } else if (argument == "--") {
            only_files = true;
        } else if (argument == "--yes" || argument == "-y") {
            options.yes = true;
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "--watch") {
            options.watch = true;
        } else if (options.unknown.empty()) {
            options.unknown = argument;
        }
    }
    return options;
}

ConsoleAnswers AnswersFor(const Options& options, bool input_is_terminal) {
    if (options.yes) {
        return ConsoleAnswers::Yes;
    }
    return input_is_terminal ? ConsoleAnswers::Ask : ConsoleAnswers::No;
}

}  // namespace

int RunConvertCommand(const std::vector<std::string>& arguments, bool input_is_terminal,
                      std::FILE* input, std::FILE* output, std::FILE* errors) {
    const Options options = ParseOptions(arguments);
    if (!options.unknown.empty()) {
        std::fprintf(errors, "%sunknown option '", kReportPrefix);
        WriteShownName(options.unknown, errors);
        std::fprintf(errors, "'\n%s", kUsage);
        return kExitUsage;
    }
    if (options.help) {
        std::fputs(kUsage, output);
        return kExitAllConverted;
    }
    if (options.version) {
        std::fprintf(output, "tagsmith-convert (%s) %s\nCopyright %s\nLicense: %s\n",
                     product::kName, product::kVersion, product::kAuthorName, product::kLicense);
        return kExitAllConverted;
    }
    if (options.files.empty()) {
        std::fputs(kUsage, errors);
        return kExitUsage;
    }

    if (options.watch) {
        const auto watch = MakeSystemFolderWatch();
        if (!watch) {
            std::fprintf(errors, "%scannot watch: %s\n", kReportPrefix,
                         WatchRefusalReason(errno).c_str());
            return kExitSomeFailed;
        }
        return RunWatch(options.files, *watch, errors);
    }

    const ConsoleAnswers answers = AnswersFor(options, input_is_terminal);
    if (answers != ConsoleAnswers::Ask && options.files.size() > 1) {
        return ConvertBatch(options.files, answers, errors) ? kExitAllConverted : kExitSomeFailed;
    }
    ConversionState state;
    ConsoleFrontEnd console(state, answers, input, errors);
    Converter converter(state, console);
    int status = kExitAllConverted;
    for (const std::string& file : options.files) {
        if (converter.RequestConversion(file) != ConversionOutcome::Created) {
            status = kExitSomeFailed;
        }
    }
    return status;
}

}  // namespace tagsmith
