#pragma once

namespace sanctuary {

class NpcController;

// A state behaviour that needs to know its NPC; the NPC's controller hands
// itself over at every reset.
class INpcSmb {
public:
    virtual ~INpcSmb() = default;
    virtual void SetNpc(NpcController* value) = 0;
};

}  // namespace sanctuary
