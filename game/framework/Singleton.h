#pragma once
#include "game/framework/SingletonRegistry.h"

// Gives a plain manager one shared instance, made with its default constructor on first use and
// kept for the rest of the program (tests clear it through SingletonRegistry). Main thread only.
//   class EnemyMgr : public Singleton<EnemyMgr> { ... };   EnemyMgr::Instance().Reset();
// A manager that hides its constructor befriends Singleton<Manager>.
template <class T>
class Singleton {
public:
    static T& Instance() {
        if (!s_instance) {
            s_instance = new T();
            SingletonRegistry::AddPlain(&Singleton::DestroyInstance);
        }
        return *s_instance;
    }
    // True once Instance has made the object (and it has not been torn down).
    static bool HasInstance() { return s_instance != nullptr; }

private:
    // Only T itself derives from Singleton<T>.
    friend T;
    Singleton() = default;
    ~Singleton() = default;
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

    static void DestroyInstance() {
        T* instance = s_instance;
        s_instance = nullptr;
        delete instance;
    }

    static inline T* s_instance = nullptr;
};
