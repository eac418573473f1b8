/*
 * Keeps one process-wide map from type name to factory: registration fills it, and creation by
 * name runs the matching factory or gives null.
 */
#include "engine/scene/ComponentRegistry.h"

namespace eng {

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

// Assigning through operator[] means a name registered twice keeps the later factory, with no
// error.
void ComponentRegistry::Register(std::string name, Factory factory) {
    m_factories[std::move(name)] = std::move(factory);
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
    auto it = m_factories.find(name);
    return it == m_factories.end() ? nullptr : it->second();
}

bool ComponentRegistry::Has(std::string_view name) const {
    return m_factories.find(name) != m_factories.end();
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out;
    out.reserve(m_factories.size());
    for (const auto& [name, f] : m_factories)
        out.push_back(name);
    return out;
}

}  // namespace eng
