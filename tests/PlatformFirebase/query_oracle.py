#!/usr/bin/env python3
"""Random trees and queries, answered from the hosted database's documented
ordering, written independently of the engine:

- children ordered by a child's value, by the value, or by key;
- values: null (missing) < false < true < numbers (ascending) < strings
  (lexicographic) < objects (ties); ties of value are broken by key;
- keys: keys that parse as 32-bit integers first, ascending by value, then
  the other keys lexicographically;
- startAt/endAt(value[, key]) bound the ordered children inclusively; a key
  narrows the bound among the children of that value; equalTo is both;
- limitToFirst/limitToLast keep that many from the start/end of what is left.

Usage: query_oracle.py SEED COUNT OUT.json
"""
import json
import random
import re
import sys

INT_KEY = re.compile(r"^(0|-?[1-9][0-9]*)$")
KEYS = ["0", "1", "2", "3", "7", "10", "-1", "-20", "01", "a", "b", "B", "ab", "z", "é", "key", "2147483648"]


def key_order(key):
    if INT_KEY.match(key) and -2**31 <= int(key) <= 2**31 - 1:
        return (0, int(key), "")
    return (1, 0, key)


def value_order(value):
    if value is None:
        return (0, 0, "")
    if value is False:
        return (1, 0, "")
    if value is True:
        return (2, 0, "")
    if isinstance(value, (int, float)):
        return (3, value, "")
    if isinstance(value, str):
        return (4, 0, value)
    return (5, 0, "")


def child_at(value, path):
    for key in path:
        if not isinstance(value, dict) or key not in value:
            return None
        value = value[key]
    return value


def answer(tree, query):
    children = list(tree.items()) if isinstance(tree, dict) else []
    order = query["orderBy"]

    def order_value(item):
        key, value = item
        if order == "key":
            return key_order(key)
        if order == "value":
            return value_order(value)
        return value_order(child_at(value, query["childPath"].split("/")))

    def position(item):
        return (order_value(item), key_order(item[0]))

    def bound_position(bound, low):
        if order == "key":
            return (key_order(bound["value"]),)
        edge = (-1, 0, "") if low else (9, 0, "")
        key = key_order(bound["key"]) if bound.get("key") is not None else edge
        return (value_order(bound["value"]), key)

    children.sort(key=position)
    selected = []
    for item in children:
        pos = position(item) if order != "key" else (key_order(item[0]),)
        if "start" in query and pos < bound_position(query["start"], True):
            continue
        if "end" in query and pos > bound_position(query["end"], False):
            continue
        selected.append(item[0])
    if "limitToFirst" in query:
        selected = selected[: query["limitToFirst"]]
    if "limitToLast" in query:
        selected = selected[-query["limitToLast"]:]
    return selected


def random_leaf(rng):
    return rng.choice([
        lambda: rng.choice([True, False]),
        lambda: rng.randint(-5, 5),
        lambda: rng.choice([0.5, -2.25, 1e10, -1e-3, 3.0]),
        lambda: rng.choice(["", "a", "b", "ab", "B", "é", "1", "zz"]),
        lambda: {"x": 1},
    ])()


def random_tree(rng):
    tree = {}
    for _ in range(rng.randint(0, 12)):
        key = rng.choice(KEYS)
        if rng.random() < 0.2:
            tree[key] = random_leaf(rng)
            continue
        record = {}
        if rng.random() < 0.8:
            record["score"] = random_leaf(rng)
        if rng.random() < 0.5:
            record["meta"] = {"rank": random_leaf(rng)}
        record["name"] = key
        tree[key] = record
    return tree


def random_query(rng):
    query = {"orderBy": rng.choice(["key", "value", "child", "child"])}
    if query["orderBy"] == "child":
        query["childPath"] = rng.choice(["score", "meta/rank", "missing"])

    def bound():
        if query["orderBy"] == "key":
            return {"value": rng.choice(KEYS)}
        value = random_leaf(rng)
        if isinstance(value, dict):
            value = None
        result = {"value": value}
        if rng.random() < 0.5:
            result["key"] = rng.choice(KEYS)
        return result

    shape = rng.randint(0, 3)
    if shape == 1:
        query["start"] = bound()
    elif shape == 2:
        query["end"] = bound()
    elif shape == 3:
        query["start"] = query["end"] = bound()
    elif rng.random() < 0.5:
        query["start"], query["end"] = bound(), bound()
    limit = rng.randint(0, 2)
    if limit == 1:
        query["limitToFirst"] = rng.randint(1, 5)
    elif limit == 2:
        query["limitToLast"] = rng.randint(1, 5)
    return query


def main():
    seed, count, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    rng = random.Random(seed)
    cases = []
    for _ in range(count):
        tree = random_tree(rng)
        query = random_query(rng)
        cases.append({"tree": tree, "query": query, "expected": answer(tree, query)})
    with open(out, "w", encoding="utf-8") as f:
        json.dump(cases, f, ensure_ascii=False)


if __name__ == "__main__":
    main()
