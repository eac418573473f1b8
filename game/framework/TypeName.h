#pragma once
#include <string>
#include <typeinfo>

// Readable C++ type names ("Agent", "NodePool") for singleton node names and the event dump.
std::string DemangledTypeName(const std::type_info& type);

// The readable name of T, worked out once.
template <class T>
const std::string& TypeNameOf() {
    static const std::string name = DemangledTypeName(typeid(T));
    return name;
}
