#!/usr/bin/env python3
"""Turns the economy sheets (one CSV per row type) into the two table assets.

    sheet2asset.py SHEETS OUT            writes OUT/gamedata_default.asset.json and OUT/templatedata.asset.json
    sheet2asset.py --check SHEETS OUT    exit 1 when either file differs from what the sheets give

A sheet is named after its row type and its header row holds the field names.
A sub-row sheet is named after its parent plus the array ("MetaDataStorageIdleOrnament.Upgrade"):
its first columns link each sub-row to its parent and its row order is the level order.
Notification messages are the columns "Message 1", "Message 2", ...  An empty cell leaves the
field at its default. Every column, value and link is checked against the row types below;
anything that does not fit stops the conversion with the sheet, row and column.
"""

import csv
import json
import os
import re
import sys

UPGRADES = ["InputRate", "InputCapacity1", "InputCapacity2", "Product", "ProcessingRate", "ProcessingCapacity1",
            "ProcessingCapacity2", "OutputRate", "OutputCapacity1", "OutputCapacity2", "DeliveryRate",
            "DeliveryCapacity1", "DeliveryCapacity2"]
MODIFIERS = ["InputRateCost", "InputCapacity1Cost", "InputCapacity2Cost", "ProductValue", "ProductCost",
             "ProcessingRateCost", "ProcessingCapacity1Cost", "ProcessingCapacity2Cost", "OutputRateCost",
             "OutputCapacity1Cost", "OutputCapacity2Cost", "DeliveryRateCost", "DeliveryCapacity1Cost",
             "DeliveryCapacity2Cost"]
ENUMS = {
    "IdleUpgrade": UPGRADES,
    "IdleModifier": MODIFIERS,
    "UnlocksType": ["World", "Ornament"],
    "TabType": ["Upgrade", "Ornament", "Custom"],
    "NotificationType": ["Offline", "Multiplier"],
    "BoostType": ["XP", "Income", "Speed"],
    "RewardType": ["Random", "Vip"] + ["Offer%d" % n for n in range(1, 11)],
}

# Field kinds: "s" text, "b" flag, "i" 32-bit integer, "d" double, "f" float, or an enumeration's name.
UPGRADE = {"cost": "d", "display": "d", "displayName": "s"}
MODIFIER = {"unlockLevel": "i"}
for _name in ["inputRate", "inputRateCost", "inputCapacity1Cost", "inputCapacity2Cost", "productValue", "productCost",
              "processingRate", "processingCost", "processingCapacity1Cost", "processingCapacity2Cost", "outputRate",
              "outputRateCost", "outputCapacity1Cost", "outputCapacity2Cost", "deliveryRate", "deliveryRateCost",
              "deliveryCapacity1Cost", "deliveryCapacity2Cost"]:
    MODIFIER[_name + "Multiplier"] = "d"
OPPORTUNITY = {"offerDuration": "i", "duration": "i", "lockout": "i", "multiplier": "f"}

IDLE_ROWS = {
    "MetaDataStorageIdleGlobals": {
        "cycleTime": "f", "minimumOfflineTime": "i", "maximumOfflineTime": "i", "maximumManagedOfflineTime": "i",
        "offlineAdvertMultiplier": "d", "levelUpAdvertMultiplier": "d", "bankCollectAdvertMultiplier": "d",
        "minimumOpportunityLockout": "i", "levelUpValueTime": "i", "useWorldId": "b", "crossPromotionDuration": "d",
        "initialHardCurrency": "d"},
    "MetaDataStorageIdleProduct": dict(UPGRADE, value="d"),
}
for _kind in UPGRADES:
    if _kind != "Product":
        IDLE_ROWS["MetaDataStorageIdle" + _kind] = dict(UPGRADE, **({"multiplier": "d"} if _kind.endswith("Rate")
                                                                     else {"amount": "i"}))
IDLE_ROWS.update({
    "MetaDataStorageIdleLevelUp": {"xp": "i", "reward": "d"},
    "MetaDataStorageIdleWorld": dict({"world": "s", "id": "s", "currencyPrefix": "s", "currencySuffix": "s",
                                      "initialCurrency": "d"}, **MODIFIER),
    "MetaDataStorageIdleZone": dict({"cost": "d"}, **MODIFIER),
    "MetaDataStorageIdleOrnament": {"id": "s", "unlockLevel": "i", "world": "i", "modify": "IdleUpgrade"},
    "MetaDataStorageIdleUnlocks": {"type": "UnlocksType", "lockout": "i", "levelInterval": "i"},
    "MetaDataStorageIdleBottomButton": {"type": "IdleUpgrade"},
    "MetaDataStorageIdleSideButton1": {"type": "IdleUpgrade"},
    "MetaDataStorageIdleSideButton2": {"type": "IdleUpgrade"},
    "MetaDataStorageIdleTab": {"id": "s", "type": "TabType"},
    "MetaDataStorageIdleNotification": {"id": "s", "type": "NotificationType", "delay": "i"},
    "MetaDataStorageIdleHardCurrencyItem": {
        "id": "s", "type1Upgrade": "IdleUpgrade", "type1Modifier": "IdleModifier", "type1Id": "s",
        "type1UpgradeHasValue": "b", "type1ModifierHasValue": "b", "type2Upgrade": "IdleUpgrade",
        "type2Modifier": "IdleModifier", "type2Id": "s", "type2UpgradeHasValue": "b", "type2ModifierHasValue": "b"},
    "MetaDataStorageIdleMultiplierOpportunity": dict(OPPORTUNITY, id="i"),
    "MetaDataStorageIdleBoostOpportunity": dict(OPPORTUNITY, type="BoostType"),
    "MetaDataStorageIdleRewardOpportunity": dict(OPPORTUNITY, type="RewardType", id="s"),
})
TEMPLATE_ROWS = {
    "MetaDataStorageTemplateSegment": {
        "id": "s", "tier": "s", "variant": "s", "day1": "b", "hasPurchases": "b", "oneDayAdverts": "i",
        "threeDayAdverts": "i", "sevenDayAdverts": "i", "timeSinceAdvert": "i"},
    "MetaDataStorageTemplateSegmentTier": {"region": "s", "tier": "s"},
}

# Sub-row sheets: (parent, array field, link columns -> parent fields, fields of one sub-row).
SUB_ROWS = {
    "MetaDataStorageIdleOrnament.Upgrade": ("MetaDataStorageIdleOrnament", "upgradeList",
                                            {"Upgrade ID": "id", "Upgrade World": "world"},
                                            {"cost": "d", "modifyMultiplier": "d"}),
    "MetaDataStorageIdleTab.itemList": ("MetaDataStorageIdleTab", "itemList", {"Tab ID": "id"},
                                        {"upgrade": "IdleUpgrade", "id": "s"}),
    "MetaDataStorageIdleHardCurrencyItem.levelList": ("MetaDataStorageIdleHardCurrencyItem", "levelList",
                                                      {"ID": "id"}, {"cost": "d", "multiplier": "f", "offset": "i"}),
}
MESSAGE_COLUMN = re.compile(r"^Message [0-9]+$")

INTEGER = re.compile(r"^[+-]?[0-9]+$")
REAL = re.compile(r"^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$")


class SheetError(Exception):
    pass


def convert(kind, text, where):
    if kind == "s":
        return text
    if kind == "b":
        if text not in ("true", "false"):
            raise SheetError("%s: expected true or false, found '%s'" % (where, text))
        return text == "true"
    if kind == "i":
        if not INTEGER.match(text) or not -2**31 <= int(text) < 2**31:
            raise SheetError("%s: expected a 32-bit integer, found '%s'" % (where, text))
        return int(text)
    if kind in ("d", "f"):
        # Group separators are never part of a number: "12,5" is refused, not read as 125.
        if not REAL.match(text):
            raise SheetError("%s: expected a number, found '%s'" % (where, text))
        return int(text) if INTEGER.match(text) else float(text)
    if text not in ENUMS[kind]:
        raise SheetError("%s: '%s' is not one of %s" % (where, text, ", ".join(ENUMS[kind])))
    return text


def read_sheet(path):
    with open(path, newline="", encoding="utf-8") as handle:
        rows = list(csv.reader(handle))
    if not rows:
        raise SheetError("%s: no header row" % path)
    header = rows[0]
    if len(set(header)) != len(header):
        raise SheetError("%s: a column name is repeated" % path)
    body = []
    for number, cells in enumerate(rows[1:], start=2):
        if not any(cell.strip() for cell in cells):
            continue
        if len(cells) != len(header):
            raise SheetError("%s: line %d has %d cells for %d columns" % (path, number, len(cells), len(header)))
        body.append((number, dict(zip(header, cells))))
    return header, body


def build_rows(sheets, row_types):
    """Every row of the sheets in `row_types`, as (type, fields) lists in the order of `row_types`."""
    groups = {}
    for row_type, schema in row_types.items():
        path = os.path.join(sheets, row_type + ".csv")
        if not os.path.exists(path):
            continue
        header, body = read_sheet(path)
        for column in header:
            if column not in schema and not (row_type == "MetaDataStorageIdleNotification" and
                                             MESSAGE_COLUMN.match(column)):
                raise SheetError("%s: unknown column '%s'" % (path, column))
        rows = []
        for number, cells in body:
            fields = {}
            messages = []
            for column in header:
                text = cells[column]
                if MESSAGE_COLUMN.match(column) and column not in schema:
                    messages.append({"id": column, "key": text})
                elif text != "":
                    fields[column] = convert(schema[column], text, "%s:%d: %s" % (path, number, column))
            if row_type == "MetaDataStorageIdleNotification":
                fields["messageList"] = messages
            rows.append(fields)
        groups[row_type] = rows
    return groups


def attach_sub_rows(sheets, groups):
    for sheet, (parent, array, links, schema) in SUB_ROWS.items():
        path = os.path.join(sheets, sheet + ".csv")
        for fields in groups.get(parent, []):
            fields.setdefault(array, [])
        if not os.path.exists(path):
            continue
        header, body = read_sheet(path)
        for column in header:
            if column not in links and column not in schema:
                raise SheetError("%s: unknown column '%s'" % (path, column))
        for column in links:
            if column not in header:
                raise SheetError("%s: the link column '%s' is missing" % (path, column))
        for number, cells in body:
            where = "%s:%d" % (path, number)
            parent_schema = IDLE_ROWS[parent]
            key = {field: convert(parent_schema[field], cells[column], "%s: %s" % (where, column))
                   for column, field in links.items()}
            owners = [f for f in groups.get(parent, []) if all(f.get(k, "" if parent_schema[k] == "s" else 0) == v
                                                               for k, v in key.items())]
            if len(owners) != 1:
                raise SheetError("%s: %s of %s rows match %s" % (where, len(owners), parent, key))
            sub = {}
            for column, kind in schema.items():
                if column in header and cells[column] != "":
                    sub[column] = convert(kind, cells[column], "%s: %s" % (where, column))
            owners[0][array].append(sub)


def dump_value(value):
    return json.dumps(value, ensure_ascii=False, separators=(", ", ": "))


def write_asset(asset_type, groups, comment):
    lines = ["// " + line for line in comment]
    next_id = 2
    entries = []
    objects = []
    for row_type, rows in groups.items():
        if not rows:
            continue
        refs = []
        short = row_type.replace("MetaDataStorageIdle", "").replace("MetaDataStorageTemplate", "")
        for index, fields in enumerate(rows):
            refs.append('{"ref": %d}' % next_id)
            body = ", ".join(['"asset": {"ref": 1}'] +
                             ["%s: %s" % (json.dumps(k), dump_value(v)) for k, v in fields.items()])
            objects.append('    { "id": %d, "type": "%s", "name": "%s %d",\n      "fields": { %s } }'
                           % (next_id, row_type, short, index, body))
            next_id += 1
        entries.append('    { "key": "%s", "value": [%s] }' % (row_type, ", ".join(refs)))
    lines.append('{ "kind": "asset", "type": "%s", "id": 1,' % asset_type)
    if entries:
        lines.append('  "fields": { "mapEntryList": [\n' + ",\n".join(entries) + " ] },")
        lines.append('  "objects": [\n' + ",\n".join(objects) + " ] }")
    else:
        lines.append('  "fields": { "mapEntryList": [] } }')
    return "\n".join(lines) + "\n"


def generate(sheets):
    idle = build_rows(sheets, IDLE_ROWS)
    attach_sub_rows(sheets, idle)
    template = build_rows(sheets, TEMPLATE_ROWS)
    made = "Made by tools/sheet2asset from the economy sheets: change the sheets and run it again."
    return {
        "gamedata_default.asset.json": write_asset("MetaDataStorageIdleAsset", idle, [
            "The idle game's design table that both built-in experiments use.", made]),
        "templatedata.asset.json": write_asset("MetaDataStorageTemplateAsset", template, [
            "The template's design table: the player segments, tried in order, and the region tiers.", made]),
    }


def main(argv):
    check = len(argv) > 1 and argv[1] == "--check"
    args = argv[2:] if check else argv[1:]
    if len(args) != 2:
        sys.stderr.write("usage: sheet2asset.py [--check] SHEETS OUT\n")
        return 2
    sheets, out = args
    try:
        files = generate(sheets)
    except SheetError as error:
        sys.stderr.write("sheet2asset: %s\n" % error)
        return 1
    status = 0
    for name, text in files.items():
        path = os.path.join(out, name)
        if check:
            current = open(path, encoding="utf-8").read() if os.path.exists(path) else None
            if current != text:
                sys.stderr.write("sheet2asset: %s is not what the sheets give; run tools/sheet2asset\n" % path)
                status = 1
        else:
            with open(path, "w", encoding="utf-8") as handle:
                handle.write(text)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
