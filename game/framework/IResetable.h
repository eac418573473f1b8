#pragma once

// A component of a pooled node that puts itself back into its starting state when the node pool
// hands the node out again.
class IResetable {
public:
    virtual ~IResetable() = default;
    virtual void onReset() = 0;
};
