// The language fountains of SQL, program and configuration languages, by the names of
// their case folders.

#include "colouring/FountainRegistry.h"
#include "colouring/languages/BatFountain.h"
#include "colouring/languages/COBOLFountain.h"
#include "colouring/languages/CSSFountain.h"
#include "colouring/languages/CppFountain.h"
#include "colouring/languages/DelphiFountain.h"
#include "colouring/languages/HyphenFountain.h"
#include "colouring/languages/IniFountain.h"
#include "colouring/languages/IssFountain.h"
#include "colouring/languages/JAVAFountain.h"
#include "colouring/languages/MailLogFountain.h"
#include "colouring/languages/OraFountain.h"
#include "colouring/languages/SQLFountain2.h"
#include "colouring/languages/SQLFountain3.h"
#include "colouring/languages/TextFountain.h"
#include "colouring/languages/VBFountain.h"

namespace tev::colouring::testing {
namespace {

// The lambda captures nothing and builds a new F on each call, so one registered maker can serve
// many tests without their sharing a fountain. The caller owns what it gets; the word list tests
// keep it in a unique_ptr.
template <class F>
TFountainMaker Maker() {
    return [] { return engine::CreateComponent<F>(); };
}

// Initialising this constant makes the registrations; its value only gives the lambda something to
// return. They belong to static initialisation, so test bodies can look a fountain up by name
// without a setup call. WordListTest.cpp asks for these names with at(), which throws for an
// unknown key, so a name changed here must change there too.
const bool registered = [] {
    RegisterFountain("sql", Maker<TSQLFountain3>());
    RegisterFountain("sqlbase", Maker<TSQLFountain2>());
    RegisterFountain("vb", Maker<TVBFountain>());
    RegisterFountain("java", Maker<TJAVAFountain>());
    RegisterFountain("oracle", Maker<TOraFountain>());
    RegisterFountain("cpp", Maker<TCppFountain>());
    RegisterFountain("pascal", Maker<TDelphiFountain>());
    RegisterFountain("cobol", Maker<TCOBOLFountain>());
    RegisterFountain("batch", Maker<TBatFountain>());
    RegisterFountain("iss", Maker<TIssFountain>());
    RegisterFountain("ini", Maker<TIniFountain>());
    RegisterFountain("text", Maker<TTextFountain>());
    RegisterFountain("maillog", Maker<TMailLogFountain>());
    RegisterFountain("hyphen", Maker<THyphenFountain>());
    RegisterFountain("css", Maker<TCSSFountain>());
    return true;
}();

}  // namespace
}  // namespace tev::colouring::testing
