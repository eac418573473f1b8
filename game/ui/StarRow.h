#pragma once

namespace eng {
class Node;
}

// A row of stars ("star1" to "star3" under `row`, each an image): the first `filled` show a filled
// star, the others an empty one. Nothing for a missing row or star.
void ShowStarRow(eng::Node* row, int filled);
