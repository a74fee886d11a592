// Object properties: typed reading, the values cached from the kit's own properties, and what
// may still change once an object is placed.
#include "objects_fixture.h"

#include <memory>

using namespace Kestrova;

// One property is rewritten for each row and read back through all four getters, so the table
// shows how the same text reads as each type. The object is in no layer, which is why any property
// name can be set and removed here.
TEST_F(ObjectLayerTest, TypedGettersReadTextAsDocumented) {
    std::unique_ptr<SceneObject> o(new (std::nothrow) SceneObject());
    const struct {
        const char* value;
        // Both "TRUE" and "yes" count as true, yet a trailing space is enough to make "yes "
        // false.
        bool asBool;
        float asFloat;  // default 9 when not wholly a number
        // Only the leading whole number counts: "12px" gives 12 and "1.5" gives 1. Text that
        // starts with no digit or minus sign gives 0, not the default 9, even " 1.5" and "+1.5".
        int asInt;
    } cases[] = {
        {"TRUE", true, 9, 0},   {"yes", true, 9, 0},   {"1", true, 1, 1},     {"yes ", false, 9, 0},
        {"on", false, 9, 0},    {"", false, 9, 0},     {"1.5", false, 1.5f, 1}, {"1.5f", false, 9, 1},
        {" 1.5", false, 9, 0},  {"+1.5", false, 9, 0}, {"12px", false, 9, 12}, {"-7", false, -7, -7},
        {"x", false, 9, 0},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(o->setProperty("p", c.value));
        EXPECT_EQ(o->getPropertyBool("p", false), c.asBool) << c.value;
        EXPECT_EQ(o->getPropertyFloat("p", 9.0f), c.asFloat) << c.value;
        EXPECT_EQ(o->getPropertyInt("p", 9), c.asInt) << c.value;
        EXPECT_EQ(o->getPropertyString("p", "d"), c.value);
    }
    // The defaults differ from what unreadable text gives, so these prove that a missing property
    // returns the caller's default.
    EXPECT_TRUE(o->getPropertyBool("absent", true));
    EXPECT_EQ(o->getPropertyInt("absent", 4), 4);
    EXPECT_EQ(o->getPropertyString("absent", "d"), "d");
    EXPECT_FALSE(o->setProperty("", "x"));
    EXPECT_TRUE(o->removeProperty("p"));
    EXPECT_FALSE(o->hasProperty("p"));
    EXPECT_FALSE(o->removeProperty("p"));
}

TEST_F(ObjectLayerTest, ShapeColourIsCachedFromItsProperty) {
    std::unique_ptr<SceneObject> o(new (std::nothrow) SceneObject());
    const struct {
        const char* value;
        // Laid out as RRGGBBAA. Six digits get an opaque FF alpha, and shorter text is read as a
        // number first: "12" becomes 0x000012, then 0x000012FF. Text with no hex digits gives
        // opaque black, while empty text gives the grey 0x808080FF.
        uint32_t colour;
    } cases[] = {{"#102030", 0x102030FF}, {"#10203040", 0x10203040}, {"12", 0x000012FF},
                 {"FFFFFFFFFF", 0xFFFFFFFF}, {"zz", 0x000000FF}, {"", 0x808080FF}};
    for (const auto& c : cases) {
        ASSERT_TRUE(o->setProperty("zovscn_shape_color", c.value));
        // Reads the cached field rather than the property, so a setter that stored the text
        // without refreshing the cache would fail on the second row.
        EXPECT_EQ(SceneAccess::object(*o).shapeColor, c.colour) << c.value;
    }
}

TEST_F(ObjectLayerTest, PlacedObjectsChangeOnlyTheirClassesPropertiesWithValidValues) {
    const struct {
        const char* type;
        const char* name;
        const char* value;
        bool accepted;
    } cases[] = {
        {"ZovLight", "zovscn_light_range_px", "-3", false},
        {"ZovLight", "zovscn_light_range_px", "40", true},
        {"enemy", "zovscn_light_range_px", "40", false},
        {"ZovLight", "zovscn_light_intensity", "1.5", false},
        {"ZovLight", "zovscn_light_angle_deg", "0", false},
        {"ZovLight", "zovscn_light_angle_deg", "360", true},
        {"ZovLight", "zovscn_light_animation", "pulse", true},
        {"ZovLight", "zovscn_light_animation", "Pulse", false},
        {"ZovLight", "zovscn_light_color", "#ff0000AA", true},
        {"ZovLight", "zovscn_light_color", "#ff0000", false},
        {"ZovLight", "zovscn_light_shadows", "TRUE", false},
        {"enemy", "zovscn_shape_color", "#ABCDEF", false},
        {"enemy", "zovscn_shape_color", "#ABCDEF01", true},
        {"enemy", "zovscn_z", "07", false},
        {"enemy", "zovscn_z", "7", true},
        {"enemy", "zovscn_z", "+3", false},
        {"enemy", "custom", "x", false},
        {"ZovOccluder", "zovscn_portal_closed", "true", false},
        {"ZovOccluder", "zovscn_movement_cost", "255", true},
        {"ZovOccluder", "zovscn_movement_cost", "256", false},
        {"ZovParticle", "zovscn_particle", "fire", false},
        {"ZovParticle", "zovscn_particle_offscreen_update_rate", "-1", false},
        {"ZovParticle", "zovscn_particle_offset_x", "2.5", true},
    };
    // Ids follow the row order from 1, so the checks after the loop can name a row by its id: 17
    // is the "custom" row and 23 the last one.
    int id = 1;
    for (const auto& c : cases) {
        SceneObject* o = box(0, 0, 4, 4, id, c.type);
        o->setName(("object " + std::to_string(id)).c_str());
        // Must come before addObject, since a placed object refuses this name. It also gives the
        // removal check below something to refuse.
        o->setProperty("custom", "before");
        ASSERT_EQ(layer->addObject(o), id);
        ASSERT_EQ(layer->getObjectByID(id), o);
        // Searching from this offset keeps messages of earlier rows from satisfying this row's
        // checks.
        const size_t logged = logText().size();
        EXPECT_EQ(o->setProperty(c.name, c.value), c.accepted) << c.type << " " << c.name << "=" << c.value;
        // The value is compared too because a refused name may already exist: in row 17 "custom"
        // is present but must still read "before", not "x".
        EXPECT_EQ(o->hasProperty(c.name) && o->getPropertyString(c.name, "") == c.value, c.accepted);
        // A refusal says why in the log; what is taken says nothing.
        const std::string refused = "Warning: property '" + std::string(c.name) + "' of object 'object " +
                                    std::to_string(id) + "' was not set: ";
        EXPECT_EQ(logText().find(refused, logged) != std::string::npos, !c.accepted) << c.type << " " << c.name;
        EXPECT_FALSE(o->removeProperty("custom"));
        EXPECT_NE(logText().find("Warning: property 'custom' of object 'object " + std::to_string(id) +
                                     "' was not removed: ",
                                 logged),
                  std::string::npos);
        ++id;
    }
    // An accepted change on a placed object has to reach the cached value as well as the stored
    // text.
    EXPECT_EQ(SceneAccess::object(*layer->getObjectByID(23)).emitterOffsetX, 2.5f);
    // The two refusals have different reasons: a name the object's class may not change, and an
    // allowed name with a bad value.
    for (const char* why : {"property 'custom' of object 'object 17' was not set: once an object is in a layer or "
                            "initialised, only the kit's own properties its class ('enemy') may change can be set. Set "
                            "the others before SceneLayerObject::addObject.\n",
                            "property 'zovscn_light_range_px' of object 'object 1' was not set: '-3' is not a value it "
                            "takes.\n"})
        EXPECT_NE(logText().find(why), std::string::npos) << why;
}

TEST_F(ObjectLayerTest, BlockingAndPortalChangesRecompileTheParticleSet) {
    // No closed state is set, and the wall still yields a collider below, so a portal counts as
    // closed until it is opened.
    SceneObject* wall = box(100, 50, 32, 16, 1, "ZovPortal");
    wall->setProperty("zovscn_blocks_particles", "true");
    layer->addObject(wall);
    SceneObject* other = box(0, 0, 8, 8, 2);
    layer->addObject(other);
    ASSERT_EQ(layer->getObjectCount(), 2);
    SceneLayerObject::PIMPL& l = SceneAccess::objects(*layer);
    const int set = l.getParticleCollisionSet();
    ASSERT_GT(set, 0);
    EXPECT_EQ(Main::instance().physics().getColliderCount(set), 1);
    EXPECT_NE(logText().find("[SCENE] Info: object layer 'things' compiled 1 particle collider.\n"), std::string::npos);

    // Opening goes through this call, which also writes the state back as property text. With the
    // only blocker gone, the layer reports set 0, meaning none.
    EXPECT_TRUE(wall->setPortalClosed(false));
    EXPECT_EQ(wall->getPropertyString("zovscn_portal_closed", ""), "false");
    EXPECT_FALSE(wall->isPortalClosed());
    EXPECT_EQ(l.getParticleCollisionSet(), 0);  // an open portal lets particles through
    // An object without the portal type refuses the call and gains no property from it.
    EXPECT_FALSE(other->setPortalClosed(true));
    EXPECT_FALSE(other->hasProperty("zovscn_portal_closed"));

    ASSERT_TRUE(other->setProperty("zovscn_blocks_particles", "1"));
    // The layer gets the same set id back, so the queries below can go on using the one saved
    // earlier.
    EXPECT_EQ(l.getParticleCollisionSet(), set);
    ASSERT_TRUE(other->setRotationDeg(90));  // a turned rectangle becomes a polygon
    other->setPosition(10, 10);
    EXPECT_EQ(Main::instance().physics().getColliderCount(set), 1);
    PhysicsSweepHit hit;
    // Turned a quarter about its position (10, 10), the 8 by 8 box covers x 2 to 10 and y 10 to
    // 18, so a point starting at x 6 meets its top edge at y 10. Unturned it would begin at x 10
    // and be missed.
    EXPECT_TRUE(Main::instance().physics().sweepPointOnCollisionSet(set, 6, -20, 0, 40, &hit));
    EXPECT_NEAR(hit.y, 10.0f, 1e-3);
}
