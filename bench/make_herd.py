#!/usr/bin/env python3
"""Writes a herd CSV of N rows for the tovanel-cli benchmarks: every species in
turn, in mixed case, breeding dates over 2000-2029, a pasture breeding every
fourth row, and a pass-through column.  Usage: make_herd.py N FILE"""
import datetime
import random
import sys

NAMES = ["African Rhinoceros", "Angus Cattle", "Ass", "Ayrshire Cattle", "Barbary Ape", "Bison", "Black Bear",
         "Brown Bear", "Brown Swiss Cattle", "Cat", "Camel", "Charolais Cattle", "Chinchilla", "Coyote", "Dog",
         "Elephant", "Ferret", "Fox", "Gerbil", "Giraffe", "Goat", "Guernsey Cattle", "Guinea Pig", "Hamster",
         "Hereford Cattle", "Hippopotamus", "Horse, heavy", "Horse, light", "Holstein Cattle", "Jersey Cattle",
         "Llama", "Leopard", "Lion", "Malay Sun Bear", "Mink", "Mouse", "Musk Ox", "Muskrat", "Otter", "Pig",
         "Polar Bear", "Porcupine-Old World", "Porcupine-No. American", "Rabbit", "Raccoon", "Rat",
         "Shorthorn Cattle", "Sheep", "Simmental Cattle", "Skunk", "Tiger", "Voles", "Wolf", "Woodchuck", "Yak"]


def main():
    count, path = int(sys.argv[1]), sys.argv[2]
    rng = random.Random(10)
    start = datetime.date(2000, 1, 1).toordinal()
    with open(path, "w", newline="") as out:
        out.write("animal,species,bred,bred_until,pen\n")
        for i in range(count):
            name = NAMES[i % len(NAMES)]
            name = name.lower() if i % 3 == 0 else name
            bred = datetime.date.fromordinal(start + rng.randrange(30 * 365))
            until = (bred + datetime.timedelta(days=rng.randrange(1, 30))).isoformat() if i % 4 == 0 else ""
            quoted = f'"{name}"' if "," in name else name
            out.write(f"A{i:07d},{quoted},{bred.isoformat()},{until},pen {i % 40}\n")


if __name__ == "__main__":
    main()
