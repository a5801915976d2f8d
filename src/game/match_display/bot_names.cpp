#include "game/match_display/bot_names.hpp"

namespace ga {

// Ten a line, so entry n sits on line n / 10 of the list.
const std::array<std::string_view, kBotNameCount> kBotNames = {
    "Alex",        "Drew",        "Ed",          "Ned",          "Ted",
    "Kristy",      "Tina",        "Teddy",       "Bess",         "Bessie",  // 0
    "Beth",        "Lib",         "Liz",         "Liza",         "Kate",
    "Rick",        "Kickie",      "Rich",        "Sue",          "Theo",  // 10
    "Thom",        "Tommy",       "D.J.",        "A.P.",         "J.K.",
    "J.T.",        "B.C.",        "CPD",         "M.C",          "C.J.",  // 20
    "A.W.",        "D.T.",        "Berry",       "Belle",        "Charlie",
    "Gracie",      "Maddy",       "Babette",     "Rosette",      "Sammy",  // 30
    "Lilly",       "Rubelle",     "Adonis",      "Biggie",       "Cherry",
    "Bella",       "Gandalf",     "Goldilocks",  "Gorgeous",     "Handsome",  // 40
    "Hulk",        "Papa Bear",   "Alpha",       "Bambi",        "Captain",
    "Champ",       "Chief",       "Decaf",       "Mad Dog",      "Sunshine",  // 50
    "Vegas",       "Lion",        "Lioness",     "Klavorin",     "Bookworm",
    "Chef",        "Comedy",      "Flash",       "Foodie",       "Ganja man",  // 60
    "MF",          "Sherlock",    "Starbucks",   "Big Florb",    "Commando",
    "Bopsy",       "Finger",      "The Force",   "Rocky",        "Romeo",  // 70
    "Juliet",      "Sheldon",     "Cooper",      "Rock",         "Genius",
    "Ace",         "Adorable",    "Amazing",     "Atom",         "Baba",  // 80
    "Bad Kitty",   "Beagle",      "Bean",        "Beanie",       "Biscuit",
    "Bitsy",       "Blister",     "Blondie",     "Blue Eyes",    "Boss",  // 90
    "Strummel",    "Bowler",      "Brave",       "Bro",          "Buckeye",
    "Buddy",       "Bugger",      "Buster",      "Cabbie",       "Cakes",  // 100
    "Candy",       "Champ",       "Chef",        "Chicago",      "Thunder",
    "Chubs",       "Claws",       "Coco",        "Cosmo",        "Crash",  // 110
    "Cuddle",      "Muffin",      "Curls",       "Cute Pie",     "Daddy",
    "Dragonfly",   "Dream Bash",  "Duckling",    "Eclipse",      "Egghead",  // 120
    "Feisty",      "Everything",  "Elf",         "Favorite",     "Firefly",
    "Flakes",      "Flame",       "Flash",       "Flint",        "Fluffy",  // 130
    "Freckles",    "Fruit",       "Foxy",        "Gas Men",      "Gem",
    "Genie",       "Ghost",       "Giggles",     "Gold",         "Goofy",  // 140
    "Green",       "Gummy Bear",  "Happy",       "Heart",        "Heart Breaker",
    "Hero",        "Hobbit",      "Honey",       "Hotsy-Totsy",  "Huggie",  // 150
    "Hyper",       "Ivy",         "Jazzy",       "Jester",       "Jewel",
    "Jockey",      "Joy",         "Kickstart",   "Kiddo",        "Kit Kat",  // 160
    "Kingfisher",  "Kitten",      "Knockout",    "Lamb Chop",    "Legs",
    "Lemon",       "Light",       "Little Bear", "Little Cobra", "Love",  // 170
    "Luna",        "Lucky Charm", "Magic",       "Major",        "Marbles",
    "Mellow",      "Mental",      "Mine",        "Mini",         "Minion",  // 180
    "Monkey",      "Mooky Porky", "Moonlight",   "Mouse",        "Movie Star",
    "Fabulous",    "Nibbles",     "Ninja",       "Num Nums",     "Nugget",  // 190
    "Nutty",       "Odd Duck",    "Omega",       "Onion King",   "Oreo",
    "Overrun",     "Other Half",  "Panda",       "Papa Smurf",   "Peach",  // 200
    "Peaches",     "Peanut",      "Pearl",       "Pebbles",      "Perfect",
    "Pet",         "Pckle",       "Pint Size",   "Pluto",        "Poker Face",  // 210
    "Precious",    "Prince",      "Princess",    "Pumpkin",      "Punk",
    "Puppy",       "Quake",       "Quirky",      "Rabbit",       "Raindrop",  // 220
    "Ray",         "Rebel",       "Red",         "Roadblock",    "Rooster",
    "Rum Rum",     "Runner",      "Sandbox",     "Scooter",      "Scrapper",  // 230
    "Shadow",      "Shorty",      "Shy",         "Silly Goose",  "Skippy",
    "Sky",         "Slick",       "Slicky",      "Smarty",       "Smiles",  // 240
    "Smiley Face", "Snappy",      "Snow Pea",    "Snuggles",     "Soda Pop",
    "Spark",       "Spiky",       "Sport",       "Spring",       "Sprinkles",  // 250
    "Squirrel",    "Squishy",     "Star",        "Sugar",        "Sunshine",
    "Super Star",  "Sweet",       "Super Man",   "Take Away",    "Tea Cup",  // 260
    "Tarzan",      "Tiger",       "Tiggy",       "Tiny Boo",     "Toe",
    "Tough Nut",   "Treasure",    "Tricky",      "Turtle",       "Twinkie",  // 270
    "Twitch",      "Unicorn",     "Unstoppable", "Viking",       "Vortex",
    "Wee Wee",     "Wheels",      "Wolfie",      "Wonder",       " Wonderful",  // 280
    "Woo Bear",    "Wookie",      "Xoxo",        "Yankee",       "Yummy",
    "YoYo",        "Zany",        "Zod",         "Zesty",        "Zebra",  // 290
    "Zak",         "Brimble",     "Cheetah",     "Faster",       "Zindle",
    "Tuzzle",      "Wobbin",      "Pimsy",       "Grolly",  // 300
};

}  // namespace ga
