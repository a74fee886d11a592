// Draw orders: which objects the layer's render pass draws, and in which sequence.
#include "objects_fixture.h"

#include <string>

using namespace Kestrova;

namespace {

// Notes its name in the shared record when drawn.
class Recorder : public SceneObject {
public:
    // The string is borrowed, not copied: the fixture's `drawn` has to outlive the layer's
    // objects, because each drawn object appends to it.
    explicit Recorder(std::string* into) : record(into) {}
    void render(Scene*, SceneLayerContext& context) override {
        *record += getName().c_str();
        // Checked from inside the call, since the pass must publish the object and its transform
        // before it hands over control.
        EXPECT_EQ(context.layerResults.currentObject, this);
        EXPECT_TRUE(context.layerResults.objectTransformValid);
    }

private:
    std::string* record;
};

// One object to place. Where both properties are given, zovscn_z wins over z: "2" with "5" sorts
// as 2, ahead of 3.9.
struct Placed {
    const char* name;
    float x, y, height;
    const char* zovZ;  // null: no property
    const char* z;
};

}  // namespace

class DrawOrderTest : public ObjectLayerTest {
protected:
    // Runs one render pass over a 400 x 300 view and returns the names in the order drawn. The
    // transform must no longer be marked valid once the pass is over.
    std::string draw(float interpolation = 1.0f) {
        drawn.clear();
        SceneLayerContext context;
        context.layerId = layerId;
        context.viewport = {0, 0, 400, 300};
        context.interpolation = interpolation;
        SceneAccess::render(*layer, scene, context);
        EXPECT_FALSE(context.layerResults.objectTransformValid);
        return drawn;
    }
    // The layer takes the object over when addObject succeeds. Objects are added in call order,
    // which decides the sequence where the sort keys are equal.
    void place(const Placed& p) {
        auto* o = new (std::nothrow) Recorder(&drawn);
        o->setName(p.name);
        o->setPosition(p.x, p.y);
        o->setSize(5, p.height);
        if (p.zovZ) o->setProperty("zovscn_z", p.zovZ);
        if (p.z) o->setProperty("z", p.z);
        ASSERT_GT(layer->addObject(o), 0);
    }

    std::string drawn;
};

// Top-down sorts by y, then by x in whole pixels: 11.0 comes after 10.9, but 10.9 and 10.2 tie and
// keep the order of addition. Feet sorts by y plus height, so 0 + 50 comes after 40 + 5. A missing
// z counts as 0.
TEST_F(DrawOrderTest, EachModeGivesItsSequence) {
    const struct {
        int mode;
        std::vector<Placed> objects;
        const char* expected;
    } cases[] = {
        {SOR_INDEX, {{"A", 0, 30, 5, nullptr, nullptr}, {"B", 0, 10, 5, nullptr, nullptr}, {"C", 0, 20, 5, nullptr, nullptr}}, "ABC"},
        {SOR_TOPDOWN, {{"A", 0, 30, 5, nullptr, nullptr}, {"B", 0, 10, 5, nullptr, nullptr}, {"C", 0, 20, 5, nullptr, nullptr}}, "BCA"},
        {SOR_FEET, {{"A", 0, 0, 50, nullptr, nullptr}, {"B", 0, 40, 5, nullptr, nullptr}}, "BA"},
        {SOR_TOPDOWN, {{"A", 11.0f, 10, 5, nullptr, nullptr}, {"B", 10.9f, 10, 5, nullptr, nullptr}}, "BA"},
        {SOR_TOPDOWN, {{"A", 10.9f, 10, 5, nullptr, nullptr}, {"B", 10.2f, 10, 5, nullptr, nullptr}}, "AB"},
        {SOR_Z, {{"A", 0, 0, 5, nullptr, nullptr}, {"B", 0, 0, 5, "-1", nullptr}, {"C", 0, 0, 5, nullptr, nullptr}}, "BAC"},
        {SOR_Z, {{"A", 0, 0, 5, "2", "5"}, {"B", 0, 0, 5, nullptr, "4"}, {"C", 0, 0, 5, "3.9", nullptr}}, "ACB"},
        {SOR_Z_FEET, {{"A", 0, 0, 50, "1", nullptr}, {"B", 0, 40, 5, "1", nullptr}, {"C", 0, 99, 5, "0", nullptr}}, "CBA"},
        {7, {{"A", 0, 30, 5, nullptr, nullptr}, {"B", 0, 10, 5, nullptr, nullptr}}, "AB"},
    };
    for (const auto& c : cases) {
        // Mode 7 names no order; the objects then come out as added, although B has the smaller y.
        layer->setRenderOrderMode(static_cast<eSceneObjectRenderOrder>(c.mode));
        for (const Placed& p : c.objects) place(p);
        EXPECT_EQ(draw(), c.expected) << "mode " << c.mode;
        // These are the automatic ids a case can have used; with fewer objects the surplus calls
        // find nothing to close.
        for (int id : {16384, 16385, 16386, 16387}) layer->closeObject(id);
        step(0);
        // The counter starts over so that the next case gets the ids closed above.
        SceneAccess::objects(*layer).nextAutoId = 16384;
    }
}

TEST_F(DrawOrderTest, InvisibleAndFarObjectsAreNotDrawnAndInterpolationDecides) {
    EXPECT_EQ(layer->getRenderOrderMode(), SOR_TOPDOWN);
    place({"A", 10, 100, 5, nullptr, nullptr});
    place({"B", 10, 50, 5, nullptr, nullptr});
    place({"H", 10, 10, 5, nullptr, nullptr});
    place({"F", 900, 10, 5, nullptr, nullptr});
    EXPECT_EQ(draw(), "HBA");
    layer->findFirstByName("H")->setVisible(false);
    EXPECT_EQ(draw(), "BA");

    // A ends the tick above B; halfway between the ticks it is still below.
    layer->findFirstByName("A")->setPosition(10, 20);
    step(16);
    layer->findFirstByName("A")->setPosition(10, 0);
    // At 1.0 only the end position counts: A at 0 is above B at 50.
    EXPECT_EQ(draw(1.0f), "AB");
    layer->findFirstByName("A")->setPosition(10, 80, false);
    // This tick makes 80 the position the next interpolation starts from.
    step(16);
    layer->findFirstByName("A")->setPosition(10, 0);
    EXPECT_EQ(draw(0.25f), "BA");  // 80 -> 0 drawn at 60
    // The far object drawn while its interpolated box still reaches into the view.
    SceneObject* far = layer->findFirstByName("F");
    far->setPosition(390, 10);
    step(16);
    far->setPosition(900, 10);
    // At 0.0 F is still at x 390, inside the 400 wide view, and its y of 10 falls between A and B.
    // At 1.0 it is at 900 and drops out.
    EXPECT_EQ(draw(0.0f), "AFB");
    EXPECT_EQ(draw(1.0f), "AB");
}
