#!/usr/bin/env python3
"""The baseline for tovanel-cli herd: the same job as a plain script with csv
and datetime.  Reads a herd CSV (species by whole name in any case or a unique
start, ISO dates, optional bred_until), writes every row with earliest, latest,
days_to_earliest, days_to_latest and status.  Usage: herd_baseline.py IN OUT TODAY"""
import csv
import datetime
import sys

TABLE = [("African Rhinoceros", 420, 570), ("Angus Cattle", 281, 281), ("Ass", 365, 365),
         ("Ayrshire Cattle", 278, 278), ("Barbary Ape", 210, 210), ("Bison", 270, 270), ("Black Bear", 220, 220),
         ("Brown Bear", 180, 266), ("Brown Swiss Cattle", 290, 290), ("Cat", 59, 68), ("Camel", 370, 440),
         ("Charolais Cattle", 289, 289), ("Chinchilla", 105, 115), ("Coyote", 58, 65), ("Dog", 56, 68),
         ("Elephant", 650, 650), ("Ferret", 42, 42), ("Fox", 49, 55), ("Gerbil", 24, 26), ("Giraffe", 457, 457),
         ("Goat", 148, 156), ("Guernsey Cattle", 284, 284), ("Guinea Pig", 58, 75), ("Hamster", 15, 18),
         ("Hereford Cattle", 285, 285), ("Hippopotamus", 225, 250), ("Horse, heavy", 333, 345),
         ("Horse, light", 330, 337), ("Holstein Cattle", 279, 279), ("Jersey Cattle", 279, 279),
         ("Llama", 342, 368), ("Leopard", 90, 105), ("Lion", 108, 108), ("Malay Sun Bear", 96, 96),
         ("Mink", 40, 75), ("Mouse", 19, 21), ("Musk Ox", 240, 240), ("Muskrat", 19, 42), ("Otter", 60, 70),
         ("Pig", 112, 115), ("Polar Bear", 195, 265), ("Porcupine-Old World", 112, 112),
         ("Porcupine-No. American", 205, 217), ("Rabbit", 30, 35), ("Raccoon", 63, 63), ("Rat", 21, 30),
         ("Shorthorn Cattle", 282, 282), ("Sheep", 148, 148), ("Simmental Cattle", 289, 289), ("Skunk", 59, 77),
         ("Tiger", 105, 113), ("Voles", 21, 21), ("Wolf", 60, 63), ("Woodchuck", 31, 32), ("Yak", 270, 300)]


def find_species(text):
    key = text.strip().lower()
    prefixed = []
    for name, shortest, longest in TABLE:
        if name.lower() == key:
            return shortest, longest
        if name.lower().startswith(key):
            prefixed.append((shortest, longest))
    if len(prefixed) == 1:
        return prefixed[0]
    raise ValueError(f"species {text!r}")


def main():
    source, target, today = sys.argv[1], sys.argv[2], datetime.date.fromisoformat(sys.argv[3])
    with open(source, newline="", encoding="utf-8-sig") as inp, open(target, "w", newline="") as out:
        reader, writer = csv.reader(inp), csv.writer(out, lineterminator="\n")
        header = next(reader)
        names = [h.strip().lower() for h in header]
        species, bred, until = names.index("species"), names.index("bred"), names.index("bred_until")
        writer.writerow(header + ["earliest", "latest", "days_to_earliest", "days_to_latest", "status"])
        for row in reader:
            shortest, longest = find_species(row[species])
            first = datetime.date.fromisoformat(row[bred])
            last = datetime.date.fromisoformat(row[until]) if row[until] else first
            earliest = first + datetime.timedelta(days=shortest)
            latest = last + datetime.timedelta(days=longest)
            to_earliest, to_latest = (earliest - today).days, (latest - today).days
            status = "upcoming" if to_earliest > 0 else "due" if to_latest >= 0 else "past"
            writer.writerow(row + [earliest.isoformat(), latest.isoformat(), to_earliest, to_latest, status])


if __name__ == "__main__":
    main()
