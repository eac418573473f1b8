#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/base/Object.h"
#include "game/framework/EventKey.h"
#include "game/framework/MsgHandler.h"

// The game's publish/subscribe hub: objects that hold no reference to each other talk through
// string keys ("GameStart", "EnemyDeath", "PuGong", ...). Static, no instances.
//
// Main thread only: every registration, removal and dispatch happens on the game's main thread,
// and nothing is locked.
//
// A listener takes zero to five typed parameters and is known by its owner and its handler; two
// registrations with the same owner and handler are the same listener, which is how a removal
// finds what to undo. A dispatch calls exactly the listeners whose parameter list matches the
// dispatched argument types, after decay (a `SkillType` is not an `int`, an `int` is not a `float`:
// write `Dispatch<float>("OnEnemyDoAttack", 5)` when the literal's type is not the payload's).
// Payload conventions that keep both sides agreeing: text travels as std::string (a literal or a
// std::string_view is sent as std::string) and scene nodes as eng::NodeRef (an eng::Node* is sent
// as eng::NodeRef); handlers take these types by value or by const reference.
//
// The game's keys are EventKey constants that state their payload (BattleKeys, SkillKeys, Define):
// through them a dispatch whose arguments, or a handler whose parameters, are not that payload is a
// compile error. The forms taking a plain string remain for keys whose payload is not fixed (the
// bus's own rules allow listeners of several parameter lists under one key) and check nothing.
//
// Every registration is tied to its owner's life: the owner is an eng::Object (a scene node or
// component, the battle controller, an enemy, a skill, or any other object that listens), and once
// it is destroyed its listeners are never called again (they are dropped when their key is next
// dispatched, and no longer counted or dumped). Removing them when the owner closes is still the
// owner's job; this only makes forgetting it harmless.
//
// A dispatch that reaches nobody although the key has listeners (an int sent where they take a
// float) logs a warning naming the key.
//
// The bus catches nothing: what a listener throws reaches the dispatching caller and the rest of
// that dispatch is not run.
class MsgEventSystem {
public:
    MsgEventSystem() = delete;

    // One registration: identity (owner and handler), its parameter list, and how to call it.
    struct Listener {
        const void* owner = nullptr;      // the object the handler is bound to
        const void* handlerId = nullptr;  // a member handler's identity; null for a named callable
        std::string_view memberName;      // a member handler's name (text of the program, never freed)
        std::string handlerName;          // a named callable's name, its identity
        const std::type_info* ownerType = nullptr;
        std::shared_ptr<eng::LifeToken> life;   // the owner's; false once the owner is destroyed
        std::type_index params = typeid(void);  // the decayed parameter type list, as one type
        void* target = nullptr;
        void (*invoke)(void* target, const void* packedArgs) = nullptr;
        std::shared_ptr<void> callable;  // keeps a named callable alive while it runs

        bool Alive() const { return life && life->alive; }
        // The name shown in the dump.
        std::string_view Name() const { return handlerId ? memberName : std::string_view(handlerName); }
        bool SameAs(const Listener& other) const {
            return owner == other.owner && handlerId == other.handlerId &&
                   (handlerId != nullptr || handlerName == other.handlerName);
        }
    };

    // A member function of the owner (or of one of its bases), named with MSG_HANDLER.
    // Safe to call from inside a dispatch: the new listener is appended and that dispatch calls it.
    template <class O, auto F>
    static void AddListener(std::string_view key, O* owner, MsgHandler<F> handler) {
        Add(key, MakeMember<O, F>(owner, handler));
    }
    // Undoes one registration of the same owner and handler (the first one under the key).
    template <class O, auto F>
    static void RemoveListener(std::string_view key, O* owner, MsgHandler<F> handler) {
        Remove(key, MakeMember<O, F>(owner, handler));
    }

    // The same through a key that states its payload: the handler's parameters must be that payload.
    template <class... P, class O, auto F>
    static void AddListener(const EventKey<P...>& key, O* owner, MsgHandler<F> handler) {
        CheckHandler<typename Signature<decltype(F)>::Tag, P...>();
        Add(key.Name(), MakeMember<O, F>(owner, handler));
    }
    template <class... P, class O, auto F>
    static void RemoveListener(const EventKey<P...>& key, O* owner, MsgHandler<F> handler) {
        CheckHandler<typename Signature<decltype(F)>::Tag, P...>();
        Remove(key.Name(), MakeMember<O, F>(owner, handler));
    }

    // A callable (a lambda) with an explicit owner and handler name; the pair is its identity.
    //   MsgEventSystem::AddListener("autoAttack", this, "OnAutoAttack", [this](bool on) { ... });
    template <class O, class Fn>
    static void AddListener(std::string_view key, O* owner, std::string handlerName, Fn&& fn) {
        Add(key, MakeCallable<O>(owner, std::move(handlerName), std::forward<Fn>(fn)));
    }
    template <class... P, class O, class Fn>
    static void AddListener(const EventKey<P...>& key, O* owner, std::string handlerName, Fn&& fn) {
        CheckHandler<typename Signature<decltype(&std::decay_t<Fn>::operator())>::Tag, P...>();
        Add(key.Name(), MakeCallable<O>(owner, std::move(handlerName), std::forward<Fn>(fn)));
    }
    //   MsgEventSystem::RemoveListener("autoAttack", this, "OnAutoAttack");
    template <class O>
    static void RemoveListener(std::string_view key, O* owner, std::string_view handlerName) {
        Listener probe;
        probe.owner = owner;
        probe.handlerName = std::string(handlerName);
        Remove(key, probe);
    }

    // Empties the whole table.
    static void RemoveAllListener();

    // Calls, in registration order, every listener under the key whose parameter list is exactly
    // the arguments' types. Walks by index and re-reads the list's length before every step: a
    // listener added meanwhile is called by this dispatch, and one removed at or before the
    // current place makes the next one be skipped.
    template <class... A>
    static void Dispatch(std::string_view key, A&&... args) {
        static_assert(sizeof...(A) <= 5, "an event carries at most five arguments");
        DispatchTyped<MsgArg<A>...>(key, ToMsgArg(std::forward<A>(args))...);
    }
    // Through a key that states its payload, the arguments must be that payload, as they travel (a
    // literal is text, an eng::Node* a node handle); write 5.0f where a float is meant.
    template <class... P, class... A>
    static void Dispatch(const EventKey<P...>& key, A&&... args) {
        static_assert(std::is_same_v<Params<MsgArg<A>...>, Params<P...>>,
                      "the arguments are not the payload the event key states");
        DispatchTyped<P...>(key.Name(), ToMsgArg(std::forward<A>(args))...);
    }

    // Writes the whole table as one log line: every key, its listener count, and each
    // listener's owner class and handler name.
    static void Log();

    // For tests and tools.
    static bool HasKey(std::string_view key);
    static int ListenerCount(std::string_view key);

    // One dispatched argument as an observer sees it: the type it travels as and its value, valid
    // only during the observer's call. Numbers, bools and enumerations also carry their value as a
    // number, so that an observer that does not know the type can still show it.
    struct ObservedArg {
        const std::type_info* type = nullptr;
        const void* value = nullptr;
        bool isNumber = false;
        double number = 0;
    };
    // Sees every dispatch (listened to or not) with its key and arguments, before any listener
    // runs: the automation driver's event log. One observer at a time; none is set by the game,
    // and without one a dispatch costs a single test of a pointer.
    using Observer = void (*)(void* context, std::string_view key, const ObservedArg* args, size_t count);
    static void SetObserver(Observer observer, void* context) {
        s_observer = observer;
        s_observerContext = context;
    }

private:
    template <class... T>
    struct Params {};

    // The type an argument travels as.
    template <class T>
    struct MsgArgOf {
        using type = T;
    };
    template <class T>
    using MsgArg = typename MsgArgOf<std::decay_t<T>>::type;

    template <class A>
    static decltype(auto) ToMsgArg(A&& arg) {
        if constexpr (std::is_same_v<MsgArg<A>, std::decay_t<A>>)
            return std::forward<A>(arg);
        else
            return MsgArg<A>(std::forward<A>(arg));
    }

    template <class P>
    static constexpr bool kTakesPayload = std::is_same_v<MsgArg<P>, std::decay_t<P>> &&
                                          (!std::is_reference_v<P> ||
                                           (std::is_lvalue_reference_v<P> &&
                                            std::is_const_v<std::remove_reference_t<P>>));

    template <class Sig>
    struct Signature;
    template <class C, class R, class... P>
    struct Signature<R (C::*)(P...)> {
        using Class = C;
        using Pack = std::tuple<const std::decay_t<P>&...>;
        using Tag = Params<std::decay_t<P>...>;
        static constexpr size_t kArity = sizeof...(P);
        static constexpr bool kPayloadOk = (kTakesPayload<P> && ...);
    };
    template <class C, class R, class... P>
    struct Signature<R (C::*)(P...) const> : Signature<R (C::*)(P...)> {};
    template <class C, class R, class... P>
    struct Signature<R (C::*)(P...) noexcept> : Signature<R (C::*)(P...)> {};
    template <class C, class R, class... P>
    struct Signature<R (C::*)(P...) const noexcept> : Signature<R (C::*)(P...)> {};

    // The owner's life, which every registration carries.
    template <class O>
    static std::shared_ptr<eng::LifeToken> LifeOf(const O* owner) {
        static_assert(
            std::is_base_of_v<eng::Object, O>,
            "an event listener's owner derives from eng::Object, so that the bus knows when it is gone");
        return owner->Life();
    }

    // A handler listening through a typed key takes exactly the key's payload.
    template <class Tag, class... P>
    static void CheckHandler() {
        static_assert(std::is_same_v<Tag, Params<P...>>,
                      "the handler's parameters are not the payload the event key states");
    }

    template <class Sig>
    static void CheckSignature() {
        static_assert(Sig::kArity <= 5, "an event handler takes at most five parameters");
        static_assert(Sig::kPayloadOk,
                      "event handlers take parameters by value or const reference; text as std::string "
                      "and scene nodes as eng::NodeRef");
    }

    template <class O, auto F>
    static Listener MakeMember(O* owner, MsgHandler<F> handler) {
        using Sig = Signature<decltype(F)>;
        using C = typename Sig::Class;
        static_assert(std::is_base_of_v<C, O>, "the handler must belong to the owner's class");
        CheckSignature<Sig>();
        Listener l;
        C* self = owner;
        l.owner = self;
        l.handlerId = &kHandlerTag<F>;
        l.memberName = handler.name;
        l.ownerType = &typeid(*owner);
        l.life = LifeOf(owner);
        l.params = typeid(typename Sig::Tag);
        l.target = self;
        l.invoke = [](void* target, const void* packed) {
            std::apply([target](const auto&... a) { (static_cast<C*>(target)->*F)(a...); },
                       *static_cast<const typename Sig::Pack*>(packed));
        };
        return l;
    }

    template <class O, class Fn>
    static Listener MakeCallable(O* owner, std::string handlerName, Fn&& fn) {
        using Stored = std::decay_t<Fn>;
        using Sig = Signature<decltype(&Stored::operator())>;
        CheckSignature<Sig>();
        auto stored = std::make_shared<Stored>(std::forward<Fn>(fn));
        Listener l;
        l.owner = owner;
        l.handlerName = std::move(handlerName);
        l.ownerType = &typeid(*owner);
        l.life = LifeOf(owner);
        l.params = typeid(typename Sig::Tag);
        l.target = stored.get();
        l.callable = std::move(stored);
        l.invoke = [](void* target, const void* packed) {
            std::apply(*static_cast<Stored*>(target), *static_cast<const typename Sig::Pack*>(packed));
        };
        return l;
    }

    template <class D>
    static ObservedArg Observed(const D& arg) {
        ObservedArg a{&typeid(D), &arg};
        if constexpr (std::is_arithmetic_v<D>) {
            a.isNumber = true;
            a.number = static_cast<double>(arg);
        } else if constexpr (std::is_enum_v<D>) {
            a.isNumber = true;
            a.number = static_cast<double>(static_cast<std::underlying_type_t<D>>(arg));
        }
        return a;
    }

    template <class... D>
    static void DispatchTyped(std::string_view key, const D&... args) {
        if (s_observer) [[unlikely]] {
            const ObservedArg observed[sizeof...(D) + 1] = {Observed(args)..., ObservedArg{}};
            s_observer(s_observerContext, key, observed, sizeof...(D));
        }
        std::shared_ptr<std::vector<Listener>> list = Find(key);
        if (!list) return;
        const std::type_index params = typeid(Params<D...>);
        const std::tuple<const D&...> packed(args...);
        bool listened = false;  // the key has a live listener
        bool heard = false;     // one of them takes these arguments
        for (size_t i = 0; i < list->size();) {
            const Listener& l = (*list)[i];
            if (l.params != params) {
                // Never called from here, so its owner's life only matters for the warning.
                listened = listened || l.Alive();
                ++i;
                continue;
            }
            if (!l.Alive()) {
                // Its owner is gone: forget it here, and the entry after it moves into its place.
                ForgetAt(key, *list, i);
                continue;
            }
            listened = true;
            heard = true;
            // The call may add or remove listeners (and so move or drop this entry): keep what it needs.
            auto invoke = l.invoke;
            void* target = l.target;
            std::shared_ptr<void> keep = l.callable;
            invoke(target, &packed);
            ++i;
        }
        if (listened && !heard) WarnUnheard(key);
    }

    static void Add(std::string_view key, Listener listener);
    static void Remove(std::string_view key, const Listener& probe);
    // Drops the entry at `index` of the key's list (a listener whose owner is gone), and the key
    // with it when that leaves the list empty.
    static void ForgetAt(std::string_view key, std::vector<Listener>& list, size_t index);
    static void WarnUnheard(std::string_view key);
    // The list under the key, kept alive for a running dispatch even if the key is dropped.
    static std::shared_ptr<std::vector<Listener>> Find(std::string_view key);

    template <auto F>
    static constexpr char kHandlerTag = 0;

    static inline Observer s_observer = nullptr;
    static inline void* s_observerContext = nullptr;
};

template <>
struct MsgEventSystem::MsgArgOf<const char*> {
    using type = std::string;
};
template <>
struct MsgEventSystem::MsgArgOf<char*> {
    using type = std::string;
};
template <>
struct MsgEventSystem::MsgArgOf<std::string_view> {
    using type = std::string;
};
template <>
struct MsgEventSystem::MsgArgOf<eng::Node*> {
    using type = eng::NodeRef;
};
