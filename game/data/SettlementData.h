#pragma once

// The coin figures of one finished battle, and the gemstones it paid, shown on the settlement panel.
struct SettlementData {
    float lifeCoin = 0;  // for the wall surviving
    float hpCoin = 0;    // for the wall's remaining hit points
    float killCoin = 0;  // for the kills
    int allCoin = 0;     // the total paid out
    int gemstone = 0;    // gemstones paid: a victory's 1 or 2, none for a defeat
};
