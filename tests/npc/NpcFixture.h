#pragma once

#include <memory>
#include <string>
#include <vector>

#include "npc/NpcActionPointList.h"
#include "npc/NpcController.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/HumanoidRig.h"
#include "platform/core/Entity.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/AssetStore.h"
#include "support/World.h"

namespace sanctuary::test {

// The controller contract of NPCs with one navigation state (walking and
// turning on the shipped clips) and one action state; the action state carries a fetch and an act behaviour, and goes back
// to navigation at its end once "Hold" is off.
inline const char* npcController = R"({
  "parameters": [{"name": "Hold", "type": "bool"}, {"name": "Action", "type": "int"},
                 {"name": "Forward", "type": "float"}, {"name": "Turn", "type": "float"},
                 {"name": "Random", "type": "int"}],
  "layers": [
    {"name": "Base", "states": [
      {"name": "Navigate", "behaviours": [{"type": "NpcSmbNav"}],
       "blend": {"parameter": "Turn", "motions": [{"threshold": -1.5, "clip": "npc/clips/turnLeft.json"},
                 {"threshold": 0, "clip": "npc/clips/walk.json"}, {"threshold": 1.5, "clip": "npc/clips/turnRight.json"}]},
       "transitions": [{"to": "Act", "conditions": [{"parameter": "Action", "mode": "greater", "threshold": 0}],
                        "duration": 0}]},
      {"name": "Act", "length": 2, "behaviours": [{"type": "NpcSmbGet"}, {"type": "NpcSmbAct"}],
       "transitions": [{"to": "Navigate", "hasExitTime": true, "exitTime": 1, "duration": 0,
                        "conditions": [{"parameter": "Hold", "mode": "ifNot"}]}]}]},
    {"name": "Carry", "weight": 0, "states": [{"name": "Carrying", "length": 1, "loop": true}]}]
})";

// A point of a route at (x, 0, z) facing `heading` degrees.
inline ActionPoint point(float x, float z, int action = 0, ActionPoint::HoldPoint hold = ActionPoint::HoldPoint::None,
                         std::string prop = "", float heading = 0) {
    ActionPoint p;
    p.destination.position = {x, 0, z};
    p.destination.rotation = Quaternion::euler(0, heading, 0);
    p.action = action;
    p.holdPoint = hold;
    p.prop = std::move(prop);
    return p;
}

inline Asset<NpcActionPointList> route(World& world, const std::string& name, std::vector<ActionPoint> points) {
    auto list = std::make_shared<NpcActionPointList>();
    list->actionPoints = std::move(points);
    world.engine().assets().put<NpcActionPointList>(name, list);
    return Asset<NpcActionPointList>(name, list);
}

// A flat floor with a navigation mesh, built in the next frame.
inline void floorWithMesh(World& world) {
    Entity& floor = world.entity("Floor");
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<BoxCollider>().setSize({30, 1, 30});
    auto& surface = world.entity("Navigation").addComponent<NavMeshSurface>();
    surface.settings.cellSize = 0.2f;
    surface.settings.cellHeight = 0.1f;
    surface.useCache = false;
}

struct Npc {
    Entity* entity;
    Animator* animator;
    NavMeshAgent* agent;
    NpcController* controller;
};

// An NPC on `points`: a hand bone "Hips/Hand" with an attachment child "Grip";
// with `json` empty its animator only keeps parameters.
inline Npc makeNpc(World& world, const std::string& name, std::vector<ActionPoint> points,
                   const std::string& json = npcController) {
    Entity& e = world.entity(name);
    e.setActive(false);
    Entity& hips = world.entity("Hips", &e);
    Entity& hand = world.entity("Hand", &hips);
    world.entity("Grip", &hand);
    auto& animator = e.addComponent<Animator>();
    auto rig = std::make_shared<HumanoidRig>();
    rig->bonePaths[static_cast<size_t>(HumanBone::RightHand)] = "Hips/Hand";
    rig->bonePaths[static_cast<size_t>(HumanBone::Hips)] = "Hips";
    animator.setRig(Asset<HumanoidRig>("npc.rig", rig));
    if (!json.empty())
        animator.controller = Asset<AnimatorController>(
            name + ".controller", AnimatorController::parse(json, name + ".controller", &world.engine().assets()));
    auto& agent = e.addComponent<NavMeshAgent>();
    agent.speed = 2;
    agent.stoppingDistance = 0.25f;
    auto& controller = e.addComponent<NpcController>();
    controller.actionPointList = route(world, name + ".route", std::move(points));
    e.setActive(true);
    return {&e, &animator, &agent, &controller};
}

}  // namespace sanctuary::test
