/*
 * Checks the rules that object registries keep: how ids are given out, how names stay findable
 * through renames and closes, and what get(0) and close() answer. The first tests use a bare
 * registry filled with plain objects, so no manager's own behaviour gets in the way, and call the
 * helpers for name limits, prefixes and integer parsing directly. The last two start a whole kit
 * and put its real managers through the same rules. New ids and made-up names are numbered from
 * the registry's running total, so several tests set it by hand to reach a wanted number.
 */
#include <Kestrova/Kestrova.h>

#include "core/framework/names.h"
#include "core/framework/pimpl_manager.h"
#include "kit_fixture.h"

using namespace Kestrova;

namespace {

// The top byte is the kind's tag and the low 24 bits number the objects, so 0x10000001 is the
// second object of this kind.
constexpr uint32_t kTag = 0x10000000;

struct Registry : PIMPL_M {
    explicit Registry(ZeroId zero = ZeroId::NoObject) : PIMPL_M(kTag, zero) {}
    // nextObjectId() only works out the id; the number is used up when add() succeeds. A failed
    // allocation gives null, which add() refuses with EC_BAD_ARGUMENT, so it needs no check of its
    // own here.
    int addNamed(const char* name) {
        int id = nextObjectId();
        if (id < 0) return id;
        int added = add(id, new (std::nothrow) PlainObject(static_cast<uint32_t>(id), name), EC_REFUSED_2);
        return added < 0 ? added : id;
    }
};

}  // namespace

TEST(Framework, IdsCarryTheTagAndAreNeverReused) {
    Registry r;
    EXPECT_EQ(r.addNamed("a"), 0x10000000);
    EXPECT_EQ(r.addNamed("b"), 0x10000001);
    EXPECT_EQ(r.close(0x10000001), 0);
    // Closing 0 closes whatever is left, here "a", and the numbering still goes on: the next
    // object gets 2, not 0.
    EXPECT_EQ(r.close(0), 0);
    EXPECT_EQ(r.count(), 0);
    EXPECT_EQ(r.addNamed("c"), 0x10000002);
    // total counts every object ever added (a, b, c), maximum the most that were open at once (a
    // and b), and current those open now (c alone).
    EXPECT_EQ(r.total, 3u);
    EXPECT_EQ(r.maximum, 2u);
    EXPECT_EQ(r.current, 1u);
    // Another kind's tag replaces the top byte only.
    EXPECT_EQ(r.nextObjectId(0x44123456), 0x44000003);
}

TEST(Framework, IdsRunOutAfterSixteenMillion) {
    Registry r;
    // The last number that fits in 24 bits. Adding one object takes the total to 0x1000000, and an
    // id made from that would spill over into the tag.
    r.total = 0xFFFFFF;
    int last = r.addNamed("last");
    EXPECT_EQ(last, 0x10FFFFFF);
    EXPECT_EQ(r.close(last), 0);
    EXPECT_EQ(r.count(), 0);
    // The registry is empty by now, but closing gives no numbers back, so it stays exhausted.
    EXPECT_EQ(r.nextObjectId(), EC_IDS_EXHAUSTED);
    EXPECT_EQ(r.addNamed("more"), EC_IDS_EXHAUSTED);
}

TEST(Framework, AddTakesOwnershipAndRefusesBadIdsAndDuplicates) {
    Registry r;
    // The objects are made inside the calls and no pointer to them is kept, so add() has to free
    // the ones it refuses as well; otherwise they would leak.
    EXPECT_EQ(r.add(0, new (std::nothrow) PlainObject(0, "zero"), EC_REFUSED_2), EC_BAD_ARGUMENT);
    EXPECT_EQ(r.add(-4, new (std::nothrow) PlainObject(0, "neg"), EC_REFUSED_2), EC_BAD_ARGUMENT);
    EXPECT_EQ(r.add(5, nullptr, EC_REFUSED_2), EC_BAD_ARGUMENT);
    EXPECT_EQ(r.add(0x10000005, new (std::nothrow) PlainObject(0x10000005, "x"), EC_REFUSED_2), 0);
    // The third argument is the code to return when the id is taken, so the -77 comes straight
    // back. The refused object leaves both count and total at 1.
    EXPECT_EQ(r.add(0x10000005, new (std::nothrow) PlainObject(0x10000005, "y"), -77), -77);
    EXPECT_EQ(r.count(), 1);
    EXPECT_EQ(r.total, 1u);
}

TEST(Framework, GetOfZeroFollowsTheManagersRule) {
    Registry first(PIMPL_M::ZeroId::FirstObject), none(PIMPL_M::ZeroId::NoObject);
    int a = first.addNamed("a");
    none.addNamed("a");
    EXPECT_EQ(first.get(0), first.get(a));
    EXPECT_NE(first.get(0), nullptr);
    EXPECT_EQ(none.get(0), nullptr);
    // The first object's number is 0, but its full id still finds it; the NoObject rule only
    // concerns a bare 0.
    EXPECT_NE(none.get(0x10000000), nullptr);
    // Only the first object answers 0, and only while it exists.
    first.addNamed("b");
    first.close(a);
    EXPECT_EQ(first.get(0), nullptr);
    // The new object takes number 2. Number 0 is not given out again, so once the first object is
    // closed no later one can answer get(0).
    EXPECT_EQ(first.addNamed("c"), 0x10000002);
}

TEST(Framework, CloseRules) {
    Registry r;
    // Closing everything succeeds even when there is nothing to close, whereas a single id that is
    // already closed is reported as unknown.
    EXPECT_EQ(r.close(0), 0);
    int id = r.addNamed("a");
    EXPECT_EQ(r.close(-5), EC_BAD_ARGUMENT);
    EXPECT_EQ(r.close(id), 0);
    EXPECT_EQ(r.close(id), EC_UNKNOWN_ID);
}

TEST(Framework, FindByNameOrIdTakesNamesFirstThenLocalOrFullIds) {
    Registry r;
    // Sets up a clash: "logo" gets local id 12 (0xC), and the object named "12" gets local id 13.
    r.total = 12;
    int twelve = r.addNamed("logo");
    int named12 = r.addNamed("12");
    EXPECT_EQ(twelve, 0x1000000C);
    ObjectBase* logo = r.get(twelve);
    EXPECT_EQ(r.findByNameOrId("logo", 0), logo);
    // "12" fits the second object's name and the first one's local id, and the name wins. "13" is
    // nobody's name, so it is read as a local id and finds the object named "12".
    EXPECT_EQ(r.findByNameOrId("12", 0), r.get(named12));
    // A full id is accepted in decimal: 0x1000000C is written 268435468.
    EXPECT_EQ(r.findByNameOrId(string(std::to_string(twelve).c_str()), 0), logo);
    EXPECT_EQ(r.findByNameOrId("13", 0), r.get(named12));
    EXPECT_EQ(r.findByNameOrId("14", 0), nullptr);
    // A tag as second argument limits the search to that kind. The objects here carry 0x10, so the
    // name is not found under 0x42.
    EXPECT_EQ(r.findByNameOrId("logo", 0x42000000), nullptr);
    EXPECT_EQ(r.findByNameOrId("+12", 0), nullptr);

    PIMPL_M::IdNameList list;
    r.getIdNameList(list, 0);
    ASSERT_EQ(list.size(), 2u);
    r.getIdNameList(list, 0x42000000);
    EXPECT_EQ(list.size(), 2u);
}

TEST(Framework, RenameKeepsNamesUnique) {
    Registry r;
    int a = r.addNamed("a");
    r.addNamed("b");
    // The third argument is the code for a name held by another object. Giving an object the name
    // it already has is no clash and succeeds.
    EXPECT_EQ(r.rename(a, "b", EC_REFUSED), EC_REFUSED);
    EXPECT_EQ(r.rename(a, "a", EC_REFUSED), 0);
    EXPECT_EQ(r.rename(a, "#a", EC_REFUSED), EC_BAD_ARGUMENT);
    EXPECT_EQ(r.rename(0x10000009, "z", EC_REFUSED), EC_UNKNOWN_ID);
    EXPECT_EQ(r.rename(a, "z", EC_REFUSED), 0);
    EXPECT_EQ(r.get(a)->getName(), "z");
    EXPECT_EQ(r.findIdByName("z"), a);
    EXPECT_EQ(r.findIdByName("a"), 0);
}

// Lookups by name go through an index: it must follow every add, rename, shared name and close.
TEST(Framework, NameLookupsFollowRenamesSharedNamesAndCloses) {
    Registry r;
    const int a = r.addNamed("a");
    const int b = r.addNamed("b");
    // Shared copies carry their source's name; the lowest id answers while both live.
    r.setObjectName(*r.get(b), "a");
    EXPECT_EQ(r.findIdByName("a"), a);
    EXPECT_EQ(r.findIdByName("b"), 0);
    EXPECT_EQ(r.close(a), 0);
    // Closing the first holder must pass the name on to the other; dropping the index entry would
    // make b impossible to find by name.
    EXPECT_EQ(r.findIdByName("a"), b);
    EXPECT_EQ(r.findByNameOrId("a", 0), r.get(b));
    EXPECT_EQ(r.rename(b, "c", EC_REFUSED), 0);
    EXPECT_EQ(r.findIdByName("a"), 0);
    EXPECT_EQ(r.findIdByName("c"), b);
    // An object not registered here only takes the name.
    PlainObject loose(0x10000040, "loose");
    // Were this object indexed, a lookup of "c" could lead to something the registry does not
    // hold.
    r.setObjectName(loose, "c");
    EXPECT_EQ(loose.getName(), "c");
    EXPECT_EQ(r.findIdByName("c"), b);
    string unique;
    EXPECT_EQ(r.makeUniqueName("c", unique, "_c", false, kNameLimit), 0);
    EXPECT_NE(unique, "c");
    EXPECT_EQ(r.close(0), 0);
    // Closing everything has to empty the name index too, or the lookup would still give the id of
    // a closed object.
    EXPECT_EQ(r.findIdByName("c"), 0);
    EXPECT_EQ(r.findByNameOrId("c", 0), nullptr);
}

// The limit is exclusive: with 64, a name of 63 characters passes and one of 64 does not, and a
// limit of 0 lets nothing through. Too long and empty both give -1, while a leading @ or # gives
// -2 unless prefixes are allowed.
TEST(Framework, NameLimits) {
    struct Case {
        std::string name;
        unsigned limit;
        bool allowPrefix;
        int expected;
    } cases[] = {
        {std::string(63, 'n'), 64, false, 0}, {std::string(64, 'n'), 64, false, -1}, {"", 64, false, -1},
        {"x", 0, false, -1},                  {"@x", 64, false, -2},                 {"#x", 64, false, -2},
        {"@x", 64, true, 0},                  {"#x", 64, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkNameLimit(string(c.name.c_str()), c.limit, c.allowPrefix), c.expected) << c.name;
    Registry r;
    // checkName() takes the prefix flag before the limit, the other way round from
    // checkNameLimit(), and turns the helper's -1 into EC_BAD_ARGUMENT.
    EXPECT_EQ(r.checkName(string(64, 'n'), false, 64), EC_BAD_ARGUMENT);
    EXPECT_EQ(r.checkName("#x", true, 64), 0);
}

TEST(Framework, MaskedPrefixesComeBack) {
    string name = "@zov/image/IntroLogo";
    // The prefix is swapped for an underscore and returned, so the caller must keep it for
    // restoreNamePrefix(). A 0 means nothing was masked, and restoring with 0 leaves the name
    // alone.
    char saved = maskNamePrefix(name);
    EXPECT_EQ(saved, '@');
    EXPECT_EQ(name, "_zov/image/IntroLogo");
    restoreNamePrefix(name, saved);
    EXPECT_EQ(name, "@zov/image/IntroLogo");
    string plain = "plain";
    EXPECT_EQ(maskNamePrefix(plain), 0);
    restoreNamePrefix(plain, 0);
    EXPECT_EQ(plain, "plain");
}

TEST(Framework, MakeUniqueName) {
    Registry r;
    r.addNamed("boom");
    // The suffix number is the total, so a taken "boom" becomes "boom" + "_c" + "12". A null
    // suffix and an empty one both stand for "_c", and a free name comes back unchanged.
    r.total = 12;
    string out;
    EXPECT_EQ(r.makeUniqueName("boom", out, nullptr, false, 64), 0);
    EXPECT_EQ(out, "boom_c12");
    r.addNamed("boom_c12");
    EXPECT_EQ(r.makeUniqueName("boom", out, "", false, 64), 0);
    EXPECT_EQ(out, "boom_c13");  // the add made total 13
    EXPECT_EQ(r.makeUniqueName("fresh", out, nullptr, false, 64), 0);
    EXPECT_EQ(out, "fresh");

    Registry small;
    small.addNamed("abcdef");
    small.total = 123;
    EXPECT_EQ(small.makeUniqueName("abcdefgh", out, "_c", false, 8), EC_BAD_ARGUMENT);
    // A limit of 8 leaves 7 characters. "_c123" needs 5 of them, so "abcdef" is cut to "ab".
    EXPECT_EQ(small.makeUniqueName("abcdef", out, "_c", false, 8), 0);
    EXPECT_EQ(out, "ab_c123");
    // "_long123" already has 8 characters, so no part of the name would fit; this has an error
    // code of its own, distinct from that for a bad name.
    EXPECT_EQ(small.makeUniqueName("abcdef", out, "_long", false, 8), EC_BAD_ARGUMENT_2);
    EXPECT_EQ(small.makeUniqueName("#x", out, nullptr, false, 8), EC_BAD_ARGUMENT);
    EXPECT_EQ(small.makeUniqueName("", out, nullptr, false, 8), EC_BAD_ARGUMENT);
    // out held "ab_c123" before the refusals, so a failure clears it instead of leaving an older
    // name for the caller to use.
    EXPECT_TRUE(out.empty());
}

TEST(Framework, MakeUniqueNameKeepsAnAllowedPrefix) {
    Registry r;
    r.addNamed("#x");
    string out;
    EXPECT_EQ(r.makeUniqueName("#x", out, "_c", true, 64), 0);
    // The prefix stays in front, and the number is 1 because a single object has been added.
    EXPECT_EQ(out, "#x_c1");
}

TEST(Framework, ParseIntInRange) {
    struct Case {
        const char* text;
        int min, max;
        bool ok;
        int value;
    } cases[] = {
        {"0", 0, 10, true, 0},
        {"-2147483648", INT32_MIN, INT32_MAX, true, INT32_MIN},
        {"2147483647", INT32_MIN, INT32_MAX, true, INT32_MAX},
        {"2147483648", INT32_MIN, INT32_MAX, false, 0},
        {"99999999999999999999", INT32_MIN, INT32_MAX, false, 0},
        {"007", 0, 10, true, 7},
        {"11", 0, 10, false, 0},
        {"-1", 0, 10, false, 0},
        {"+5", 0, 10, false, 0},
        {" 5", 0, 10, false, 0},
        {"5 ", 0, 10, false, 0},
        {"-", 0, 10, false, 0},
        {"", 0, 10, false, 0},
        {"--5", -10, 10, false, 0},
        {"5x", 0, 10, false, 0},
    };
    for (const Case& c : cases) {
        // Preset to a value no row expects, so that a refused text can be seen to leave the output
        // untouched. Signs other than one leading minus, spaces and trailing characters are
        // refused; leading zeros are read as decimal, so "007" is 7.
        int out = 12345;
        EXPECT_EQ(parseIntInRange(c.text, &out, c.min, c.max), c.ok) << c.text;
        EXPECT_EQ(out, c.ok ? c.value : 12345) << c.text;
    }
}

// Every manager's get(0): the first object for archives, screens, logs, scenes and XML
// documents; nothing for the others. The archive manager holds only archives it opened
// itself, so its get(0) is tested with the archives.
class ManagerZeroId : public KitTest {};

TEST_F(ManagerZeroId, FirstObjectOnlyWhereTheManagerSaysSo) {
    Main& kit = Main::instance();
    struct Case {
        const char* name;
        ManagerBase& manager;
        uint32_t tag;
        bool zeroIsFirst;
    } cases[] = {
        {"xml", kit.xmlMgr(), 0x08000000, true},           {"scene", kit.sceneMgr(), 0x60000000, true},
        {"particle", kit.particleMgr(), 0x16000000, false},
        {"audio", kit.audioTrackMgr(), 0x20000000, false}, {"video", kit.videoMgr(), 0x24000000, false},
    };
    for (const Case& c : cases) {
        PIMPL_M& registry = partOf<PIMPL_M>(c.manager);
        // Each manager listed is still empty, so the first id is its bare tag. It is asked for
        // ahead of the add because the object has to be built with it.
        int id = registry.nextObjectId();
        ASSERT_EQ(id, static_cast<int>(c.tag)) << c.name;
        // Particle emitters are closed through their own parts, so that manager gets a real one.
        if (&c.manager == &kit.particleMgr())
            ASSERT_EQ(c.manager.create("first", 10), id);
        else
            ASSERT_EQ(registry.add(id, new (std::nothrow) PlainObject(static_cast<uint32_t>(id), "first"), -1), 0);
        EXPECT_EQ(registry.get(0) != nullptr, c.zeroIsFirst) << c.name;
        EXPECT_EQ(c.manager.getCount(), 1) << c.name;
        EXPECT_EQ(c.manager.close(id), 0) << c.name;
        EXPECT_EQ(c.manager.close(id), EC_UNKNOWN_ID) << c.name;
        EXPECT_EQ(c.manager.close(-5), EC_BAD_ARGUMENT) << c.name;
    }
    EXPECT_NE(kit.logMgr().get(0), nullptr);
    // The kit's default log is the first object of its manager, so 0 and the full id give the same
    // one.
    EXPECT_EQ(kit.logMgr().get(0), kit.logMgr().get(0x03000000));
    // The configuration manager starts with its "default" screen as first object.
    EXPECT_NE(kit.configMgr().get(0), nullptr);
    EXPECT_EQ(kit.configMgr().get(0), kit.configMgr().get(0x04000000));
}

// A rename through any manager moves the name: the new one is taken, the old one free again;
// a reserved name restored after a load is taken too.
class ManagerNames : public KitTest {};

TEST_F(ManagerNames, RenamesAndRestoredNamesReachTheLookups) {
    Main& kit = Main::instance();
    // The second argument of create() differs by manager; for the GUI it chooses the kind, which
    // lets three rows test one manager.
    struct Case {
        const char* what;
        ManagerBase& manager;
        unsigned version;
    } cases[] = {
        {"xml", kit.xmlMgr(), 0},           {"scene", kit.sceneMgr(), 0},
        {"image", kit.imageMgr(), 10},      {"particle", kit.particleMgr(), 10},
        {"log", kit.logMgr(), 0},           {"screen", kit.configMgr(), 0},
        {"panel", kit.guiMgr(), GUIMgr::KIND_PANEL}, {"console", kit.guiMgr(), GUIMgr::KIND_CONSOLE},
        {"debug window", kit.guiMgr(), GUIMgr::KIND_DEBUGWINDOW},
    };
    for (const Case& c : cases) {
        const int id = c.manager.create("old", c.version);
        ASSERT_GT(id, 0) << c.what;
        ASSERT_EQ(c.manager.setName(id, "new"), 0) << c.what;
        // The rename must have reached the lookups in both directions: "new" is refused as taken,
        // and "old" can be used again just after.
        EXPECT_LT(c.manager.create("new", c.version), 0) << c.what;
        const int again = c.manager.create("old", c.version);
        EXPECT_GT(again, 0) << c.what;
        // Both objects go, so that "old" and "new" are free for the next row; the GUI rows share
        // one manager and its names.
        EXPECT_EQ(c.manager.close(again), 0) << c.what;
        EXPECT_EQ(c.manager.close(id), 0) << c.what;
    }
    const char document[] = "<root/>";
    // The size leaves out the terminating null, which is not part of the document. The second load
    // of "#doc" must fail, which it can only do if the first one's reserved name was entered in
    // the lookups.
    ASSERT_GT(kit.xmlMgr().loadFromBuffer(document, int(sizeof document - 1), "#doc"), 0);
    EXPECT_LT(kit.xmlMgr().loadFromBuffer(document, int(sizeof document - 1), "#doc"), 0);
}
