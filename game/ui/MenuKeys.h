#pragma once
#include <string>

// The menus' panel names, node templates and atlases that more than one menu class uses, written
// once (the five panels of the battle flow are named in Define).
class MenuKeys {
public:
    MenuKeys() = delete;

    static inline const std::string Panel_Prompt{"PromptPanel"};
    static inline const std::string Panel_Setting{"SettingPanel"};
    static inline const std::string Panel_Tip{"TipPanel"};
    static inline const std::string Panel_Confirm{"ConfirmPanel"};
    static inline const std::string Panel_LevelMap{"LevelMapPanel"};

    // The main panel's question before the game closes.
    static inline const std::string Ask_QuitGame{"确定退出游戏？"};

    static inline const std::string Template_ShopItem{"shopItem"};
    static inline const std::string Template_CardItem{"CardItem"};
    static inline const std::string Template_IconImage{"iconImage"};
    static inline const std::string Template_LevelCell{"levelCell"};

    // The stars of every level together, out of all there are (the main panel, the level map).
    static inline const std::string Text_StarTotal{"总星数：{0}/{1}"};

    // The menus' pictures: currencies, shop icons, results, suggested-skill icons.
    static inline const std::string Atlas_Ui{"ui"};
    static inline const std::string Sprite_Coin{"coin"};
    static inline const std::string Sprite_Gemstone{"gemstone"};
    static inline const std::string Sprite_Star{"star"};
    static inline const std::string Sprite_StarEmpty{"star_empty"};

    // A star filling on the settlement.
    static inline const std::string Audio_Star{"star"};
};
