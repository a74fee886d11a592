/*
 * Keeps a stack of panel ids in the update loop's state: each KitLoopOwnsInput pushes one when
 * made and pops one when it goes, and the queries look at the top, so these objects must end in
 * the reverse order of their making.
 */
#include "core/main/kit_loop_input.h"

#include "core/main/main_pimpl.h"

namespace Kestrova {

namespace {

vector<int>* owners() {
    Main::PIMPL* kit = mainPartOrNull();
    return kit ? &kit->loop.inputOwners : nullptr;
}

}  // namespace

KitLoopOwnsInput::KitLoopOwnsInput(int panelId) {
    if (vector<int>* running = owners()) running->push_back(panelId);
}

KitLoopOwnsInput::~KitLoopOwnsInput() {
    if (vector<int>* running = owners(); running && !running->empty()) running->pop_back();
}

bool kitLoopWithholdsInput() {
    const vector<int>* running = owners();
    // With 7 below 0 this is true, with 0 below 7 false; an empty stack withholds nothing.
    return running && !running->empty() && running->back() == 0;
}

int panelOwningInput() {
    const vector<int>* running = owners();
    // 0 stands both for no loop running and for one that withholds the input.
    return running && !running->empty() ? running->back() : 0;
}

vector<int> panelsOfInputOwners() {
    vector<int> panels;
    if (const vector<int>* running = owners())
        for (int id : *running)
            if (id > 0) panels.push_back(id);
    return panels;
}

}  // namespace Kestrova
