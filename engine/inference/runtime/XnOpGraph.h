#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

// A small directed graph over values (ops) for ordering the ops of several
// scheduled paths. The graph owns nodes and edges; edges point back weakly,
// so no ownership cycle forms.
namespace Dag {

template <typename T>
struct Node;

template <typename T>
struct Edge {
    std::weak_ptr<Node<T>> source;
    std::weak_ptr<Node<T>> destination;
};

template <typename T>
struct Node {
    explicit Node(T value) : value(value) {}
    T value;
    std::vector<std::shared_ptr<Edge<T>>> incoming;
    std::vector<std::shared_ptr<Edge<T>>> outgoing;
};

// Makes the node of a value.
template <typename T>
class NodeDef {
public:
    virtual ~NodeDef() = default;
    virtual std::shared_ptr<Node<T>> MakeNode(T value) const = 0;
};

template <typename T>
class Graph {
public:
    // The node of the value, made through `def` on first sight.
    std::shared_ptr<Node<T>> AddNode(T value, const NodeDef<T>& def)
    {
        auto found = m_nodeByValue.find(value);
        if (found != m_nodeByValue.end())
            return found->second;
        std::shared_ptr<Node<T>> node = def.MakeNode(value);
        m_nodeByValue.emplace(value, node);
        m_nodes.push_back(node);
        return node;
    }

    void AddEdge(const std::shared_ptr<Node<T>>& source,
                 const std::shared_ptr<Node<T>>& destination)
    {
        auto edge = std::make_shared<Edge<T>>(Edge<T>{source, destination});
        source->outgoing.push_back(edge);
        destination->incoming.push_back(edge);
        m_edges.insert(edge);
    }

    // Kahn's algorithm with a last-in-first-out ready list: every value after
    // all its predecessors. False when the graph has a cycle.
    bool TopologicalSort(std::vector<T>* order) const
    {
        std::vector<Node<T>*> ready;
        std::map<Node<T>*, std::set<Edge<T>*>> pending;
        for (const auto& node : m_nodes) {
            if (node->incoming.empty()) {
                ready.push_back(node.get());
                continue;
            }
            std::set<Edge<T>*>& edges = pending[node.get()];
            for (const auto& edge : node->incoming)
                edges.insert(edge.get());
        }
        while (!ready.empty()) {
            Node<T>* node = ready.back();
            ready.pop_back();
            order->push_back(node->value);
            for (const auto& edge : node->outgoing) {
                Node<T>* destination = edge->destination.lock().get();
                auto entry = pending.find(destination);
                if (entry == pending.end())
                    continue;
                entry->second.erase(edge.get());
                if (entry->second.empty()) {
                    pending.erase(entry);
                    ready.push_back(destination);
                }
            }
        }
        return pending.empty();
    }

private:
    std::map<T, std::shared_ptr<Node<T>>> m_nodeByValue;
    std::vector<std::shared_ptr<Node<T>>> m_nodes; // in order of first sight
    std::set<std::shared_ptr<Edge<T>>> m_edges;
};

} // namespace Dag
