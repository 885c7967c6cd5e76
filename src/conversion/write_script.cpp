#include "write_script.h"

#include <cerrno>
#include <new>
#include <system_error>

#include "page_script.h"
#include "script_spool.h"

namespace tagsmith {

namespace {

// The system may refuse the writing thread or the buffers: that is a failed write like
// any other, and everything made so far is undone on the way out.
template <typename Work>
WriteResult WithinResources(const Work& work) {
    try {
        return work();
    } catch (const std::system_error& error) {
        return {WriteError::NoResources, error.code().value()};
    } catch (const std::bad_alloc&) {
        return {WriteError::NoResources, ENOMEM};
    }
}

}  // namespace

WriteResult WriteScript(const std::string& page_path, const std::string& script_path,
                        ExistingScript existing, const std::string& expected_target,
                        const ScriptTarget* found) {
    return WithinResources(
        [&] { return StreamPage(page_path, script_path, existing, expected_target, found); });
}

WriteResult WriteScriptToStream(const std::string& page_path, int out) {
    return WithinResources([&] {
        ScriptSpool spool;
        const WriteResult result = SpoolPageAt(page_path, out, spool);
        return result.Ok() ? spool.WriteTo(out) : result;
    });
}

WriteResult WriteOpenPageToStream(int page, int out) {
    return WithinResources([&] {
        ScriptSpool spool;
        const WriteResult result = SpoolOpenPage(page, out, spool);
        return result.Ok() ? spool.WriteTo(out) : result;
    });
}

}  // namespace tagsmith
