#pragma once
#include <memory>
#include <string>

#include "game/battle/AttributeFactory.h"
#include "game/battle/CharacterFactory.h"
#include "game/data/GameTypes.h"

class Agent;
namespace eng {
class Template;
}

// Puts one enemy together once its template has loaded: a node from the node pool at the top of
// the field, a behaviour object from its class pool and its statistics, and enters it in the live
// list. A new factory is made for every enemy spawned.
class SetUpFactory {
public:
    AttributeFactory attriFac;
    CharacterFactory charaFac;

    // Returns at once; the enemy comes into being when the template `templateName` has arrived,
    // unless the battle it was asked for has ended by then.
    void CreateEnemy(CharactorType type, int id, const std::string& templateName, Agent* agent);

private:
    static void Assemble(const AttributeFactory& attriFac, const CharacterFactory& charaFac,
                         CharactorType type, int id, const std::string& templateName, Agent* agent,
                         unsigned battle, const std::shared_ptr<eng::Template>& templ);
};
