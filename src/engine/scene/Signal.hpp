// Signal<Args...>: ordered callbacks, safe to connect, disconnect or destroy from inside an emission.
// A connection made with an owner node ends when that node leaves the tree (the node tells its
// owned connections on exit), so a freed screen is never called back.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace eng {

class Node;

namespace detail {
struct SignalCore {
    virtual ~SignalCore() = default;
    virtual void disconnect_id(uint64_t id) = 0;
    virtual bool connected_id(uint64_t id) const = 0;
};
// Registers a connection with its owner node so it ends on tree exit (defined in Node.cpp).
void register_owned_connection(Node* owner, std::weak_ptr<SignalCore> core, uint64_t id);
}  // namespace detail

// A handle to one connection; copying it is fine, disconnecting twice is harmless,
// and it stays safe after the signal itself is gone.
class Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<detail::SignalCore> core, uint64_t id) : core_(std::move(core)), id_(id) {}
    void disconnect() {
        if (auto c = core_.lock()) c->disconnect_id(id_);
        core_.reset();
    }
    bool connected() const {
        auto c = core_.lock();
        return c && c->connected_id(id_);
    }

private:
    std::weak_ptr<detail::SignalCore> core_;
    uint64_t id_ = 0;
};

template <class... Args>
class Signal {
public:
    using Fn = std::function<void(Args...)>;

    Signal() : core_(std::make_shared<Core>()) {}
    Signal(const Signal&) = delete;  // a signal belongs to one object
    Signal& operator=(const Signal&) = delete;

    Connection connect(Fn fn, bool one_shot = false) { return add(std::move(fn), one_shot, nullptr); }
    // Ends automatically when `owner` leaves the tree.
    Connection connect(Node* owner, Fn fn, bool one_shot = false) { return add(std::move(fn), one_shot, owner); }
    Connection connect_once(Fn fn) { return add(std::move(fn), true, nullptr); }

    void disconnect_all() { core_->slots.clear(); }
    size_t connection_count() const {
        size_t n = 0;
        for (auto& s : core_->slots)
            if (s.alive) ++n;
        return n;
    }
    bool has_connections() const { return connection_count() > 0; }

    // Calls every connection in connect order. Connections added during the emission are not
    // called by it; connections removed during it are skipped. The signal may be destroyed by a
    // callback: the emission then stops.
    void emit(Args... args) {
        std::shared_ptr<Core> core = core_;
        core->emitting++;
        size_t n = core->slots.size();
        for (size_t i = 0; i < n && i < core->slots.size(); ++i) {
            if (!core->slots[i].alive) continue;
            if (core->slots[i].one_shot) core->slots[i].alive = false;
            Fn fn = core->slots[i].fn;  // copy: the slot may be erased by the callback
            fn(args...);
            if (core->destroyed) break;
        }
        core->emitting--;
        if (core->emitting == 0) core->compact();
    }
    void operator()(Args... args) { emit(args...); }

    ~Signal() { core_->destroyed = true; }

private:
    struct Slot {
        uint64_t id;
        Fn fn;
        bool one_shot;
        bool alive;
    };
    struct Core : detail::SignalCore {
        std::vector<Slot> slots;
        uint64_t next_id = 1;
        int emitting = 0;
        bool destroyed = false;
        void disconnect_id(uint64_t id) override {
            for (auto& s : slots)
                if (s.id == id) s.alive = false;
            if (emitting == 0) compact();
        }
        bool connected_id(uint64_t id) const override {
            for (auto& s : slots)
                if (s.id == id) return s.alive;
            return false;
        }
        void compact() {
            std::erase_if(slots, [](const Slot& s) { return !s.alive; });
        }
    };

    Connection add(Fn fn, bool one_shot, Node* owner) {
        uint64_t id = core_->next_id++;
        core_->slots.push_back({id, std::move(fn), one_shot, true});
        if (owner) detail::register_owned_connection(owner, core_, id);
        return Connection(core_, id);
    }

    std::shared_ptr<Core> core_;
};

}  // namespace eng
