// The markup and script languages, by the names of their case folders.

#include "colouring/FountainRegistry.h"
#include "colouring/languages/JSPFountain.h"
#include "colouring/languages/KestoHTMLFountain.h"
#include "colouring/languages/PHPFountain.h"
#include "colouring/languages/PerlFountain.h"
#include "colouring/languages/RubyFountain.h"
#include "colouring/languages/XMLFountain.h"

namespace tev::colouring::testing {
namespace {

// The result is a dummy, as the initialisation itself does the work. The constant is local to this
// file and no other code refers to it, so the object file has to be linked in directly: a linker
// may leave it out of a static library, and these names would then be missing.
const bool registered = [] {
    RegisterFountain("html", [] { return engine::CreateComponent<TKestoHTMLFountain>(); });
    RegisterFountain("jsp", [] { return engine::CreateComponent<TJSPFountain>(); });
    RegisterFountain("xml", [] { return engine::CreateComponent<TXMLFountain>(); });
    RegisterFountain("php", [] { return engine::CreateComponent<TPHPFountain>(); });
    RegisterFountain("perl", [] { return engine::CreateComponent<TPerlFountain>(); });
    // TShellFountain is declared along with TPerlFountain, so it needs no include of its own.
    RegisterFountain("shell", [] { return engine::CreateComponent<TShellFountain>(); });
    RegisterFountain("ruby", [] { return engine::CreateComponent<TRubyFountain>(); });
    return true;
}();

}  // namespace
}  // namespace tev::colouring::testing
