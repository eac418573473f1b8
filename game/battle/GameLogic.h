#pragma once
#include <functional>
#include <memory>

#include "engine/base/Object.h"
#include "game/framework/MonoSingleton.h"

class Agent;

// The game scene's entry component: when it comes to life it finds the battle's fixed parent
// nodes, loads the player's state, creates the battle controller and starts the ads; every frame
// it drives the controller; when the game quits it saves. Everything reaches the battle's roots
// through it.
class GameLogic : public MonoSingleton<GameLogic> {
public:
    ENG_COMPONENT(GameLogic)

    eng::NodeRef enemyRoot;   // enemy nodes and the effects placed where an enemy stands
    eng::NodeRef targetLine;  // the line the enemies walk to (a child of enemyRoot)
    eng::NodeRef arrowRoot;   // the wall's firing point, parent of the player's shots
    eng::NodeRef effectRoot;  // floating numbers, skill effects, the wall fire, the weather
    eng::NodeRef messgeRoot;  // toast messages
    std::unique_ptr<Agent> agent;

    GameLogic();
    ~GameLogic() override;

    // The scene's own entry component, found in the scene, or null when the scene has none.
    // Unlike other singletons it is never made on demand: a battle needs the scene's roots.
    static GameLogic* Instance();

    // The scene entry, in place of the singleton's own creation step: InitData, then the ads.
    void Awake() override;
    // Finds the roots among the direct children, loads the player's state, creates the controller.
    void InitData();
    void CreateAgent();
    void Update() override;
    // The host's quit notification: the player's state is written.
    void OnApplicationQuit();
    // Ends the run through the host's quit path, which saves (the main panel's quit question).
    std::function<void()> quitGame;

private:
    static inline eng::Ref<GameLogic> s_entry;
};
