{
  "banks": [
    {
      "name": "Init",
      "parameters": [
        {
          "name": "MuteDialog",
          "min": 0,
          "max": 1,
          "default": 0
        },
        {
          "name": "MasterVolume",
          "min": 0,
          "max": 100,
          "default": 100
        },
        {
          "name": "Planes_Head_Distance",
          "min": 0,
          "max": 100,
          "default": 0
        },
        {
          "name": "HandVelocity",
          "min": 0,
          "max": 4,
          "default": 0
        }
      ]
    },
    {
      "name": "Main",
      "events": [
        {
          "name": "Nimbrel_Music_Play",
          "loop": true
        },
        {
          "name": "Nimbrel_Music_Stop",
          "stops": [
            "Nimbrel_Music_Play"
          ]
        },
        {
          "name": "Nimbrel_UI_Click",
          "duration": 0.2
        }
      ]
    },
    {
      "name": "SC_010_TownSchool",
      "events": [
        {
          "name": "SC_010_Ambience_Play",
          "loop": true
        },
        {
          "name": "SC_010_Ambience_Stop",
          "stops": [
            "SC_010_Ambience_Play"
          ]
        }
      ]
    },
    {
      "name": "SC_015_SchoolTransition",
      "events": [
        {
          "name": "SC_015_Ambience_Play",
          "loop": true
        },
        {
          "name": "SC_015_Ambience_Stop",
          "stops": [
            "SC_015_Ambience_Play"
          ]
        }
      ]
    },
    {
      "name": "SC_020_Lake",
      "events": [
        {
          "name": "SC_020_Ambience_Play",
          "loop": true
        },
        {
          "name": "SC_020_Ambience_Stop",
          "stops": [
            "SC_020_Ambience_Play"
          ]
        }
      ]
    },
    {
      "name": "SC_030_TotoHouse",
      "events": [
        {
          "name": "SC_030_Ambience_Play",
          "loop": true
        },
        {
          "name": "SC_030_Ambience_Stop",
          "stops": [
            "SC_030_Ambience_Play"
          ]
        }
      ]
    },
    {
      "name": "SC_040_HillDrive",
      "events": [
        {
          "name": "SC_040_Ambience_Play",
          "loop": true
        },
        {
          "name": "SC_040_Ambience_Stop",
          "stops": [
            "SC_040_Ambience_Play"
          ]
        },
        {
          "name": "SC_040_VO_Grandpa",
          "duration": 4.0
        }
      ]
    },
    {
      "name": "SC_040_HillDrive",
      "events": [
        {
          "name": "SC_040_Ambience_Play",
          "loop": true
        },
        {
          "name": "SC_040_Ambience_Stop",
          "stops": [
            "SC_040_Ambience_Play"
          ]
        },
        {
          "name": "SC_040_VO_Grandpa",
          "duration": 4.6
        }
      ],
      "language": "Spanish"
    },
    {
      "name": "SC_050_GrandfatherHouse",
      "events": [
        {
          "name": "SC_050_Ambience_Play",
          "loop": true
        },
        {
          "name": "SC_050_Ambience_Stop",
          "stops": [
            "SC_050_Ambience_Play"
          ]
        }
      ]
    },
    {
      "name": "SC_052_GrandfatherBasement",
      "events": [
        {
          "name": "SC_052_Ambience_Play",
          "loop": true
        },
        {
          "name": "SC_052_Ambience_Stop",
          "stops": [
            "SC_052_Ambience_Play"
          ]
        }
      ]
    },
    {
      "name": "SC_060_InvisibleWorld",
      "events": [
        {
          "name": "SC_060_Ambience_Play",
          "loop": true
        },
        {
          "name": "SC_060_Ambience_Stop",
          "stops": [
            "SC_060_Ambience_Play"
          ]
        },
        {
          "name": "SC_060_Crystal_Play",
          "loop": true,
          "parameters": [
            "SC_060_Crystal_Volume",
            "SC_060_Crystal_Shimmer"
          ]
        }
      ],
      "parameters": [
        {
          "name": "SC_060_Crystal_Volume",
          "min": 0,
          "max": 100,
          "default": 0
        },
        {
          "name": "SC_060_Crystal_Shimmer",
          "min": 0,
          "max": 1,
          "default": 0
        }
      ]
    },
    {
      "name": "SC_080_JazzClub",
      "events": [
        {
          "name": "SC_080_Ambience_Play",
          "loop": true
        },
        {
          "name": "SC_080_Ambience_Stop",
          "stops": [
            "SC_080_Ambience_Play"
          ]
        }
      ]
    },
    {
      "name": "SC_090_Crime",
      "events": [
        {
          "name": "SC_090_Ambience_Play",
          "loop": true
        },
        {
          "name": "SC_090_Ambience_Stop",
          "stops": [
            "SC_090_Ambience_Play"
          ]
        }
      ]
    },
    {
      "name": "SC_100_TotoShadow",
      "events": [
        {
          "name": "SC_100_Ambience_Play",
          "loop": true
        },
        {
          "name": "SC_100_Ambience_Stop",
          "stops": [
            "SC_100_Ambience_Play"
          ]
        }
      ]
    },
    {
      "name": "SC_130_GrandMaTown",
      "events": [
        {
          "name": "SC_130_Ambience_Play",
          "loop": true
        },
        {
          "name": "SC_130_Ambience_Stop",
          "stops": [
            "SC_130_Ambience_Play"
          ]
        }
      ]
    },
    {
      "name": "SC_140_GrandMaCave",
      "events": [
        {
          "name": "SC_140_Ambience_Play",
          "loop": true
        },
        {
          "name": "SC_140_Ambience_Stop",
          "stops": [
            "SC_140_Ambience_Play"
          ]
        }
      ]
    },
    {
      "name": "SC_155_Refuge",
      "events": [
        {
          "name": "SC_155_Ambience_Play",
          "loop": true
        },
        {
          "name": "SC_155_Ambience_Stop",
          "stops": [
            "SC_155_Ambience_Play"
          ]
        }
      ]
    },
    {
      "name": "SC_160_Orchestra",
      "events": [
        {
          "name": "SC_160_Ambience_Play",
          "loop": true
        },
        {
          "name": "SC_160_Ambience_Stop",
          "stops": [
            "SC_160_Ambience_Play"
          ]
        },
        {
          "name": "SC_160_Line_Touch",
          "duration": 1.2,
          "parameters": [
            "HandVelocity",
            "Planes_Head_Distance"
          ]
        },
        {
          "name": "Sc_160_explo",
          "duration": 0.8,
          "parameters": [
            "HandVelocity",
            "Planes_Head_Distance"
          ]
        },
        {
          "name": "SC_160_VO_Conductor",
          "duration": 3.5
        },
        {
          "name": "SC_160_Orchestra_Layer1_Play",
          "loop": true,
          "parameters": [
            "SC_160_Orchestra_Layer_Volume"
          ]
        },
        {
          "name": "SC_160_Orchestra_Layer2_Play",
          "loop": true,
          "parameters": [
            "SC_160_Orchestra_Layer_Volume"
          ]
        },
        {
          "name": "SC_160_Orchestra_Layer3_Play",
          "loop": true,
          "parameters": [
            "SC_160_Orchestra_Layer_Volume"
          ]
        },
        {
          "name": "SC_160_Orchestra_Layer4_Play",
          "loop": true,
          "parameters": [
            "SC_160_Orchestra_Layer_Volume"
          ]
        },
        {
          "name": "SC_160_Strings_Play",
          "loop": true,
          "parameters": [
            "SC_160_Strings_Volume"
          ]
        }
      ],
      "parameters": [
        {
          "name": "SC_160_Orchestra_Layer_Volume",
          "min": 0,
          "max": 1,
          "default": 0
        },
        {
          "name": "SC_160_Strings_Volume",
          "min": 0,
          "max": 1,
          "default": 0
        }
      ]
    },
    {
      "name": "SC_160_Orchestra",
      "events": [
        {
          "name": "SC_160_Ambience_Play",
          "loop": true
        },
        {
          "name": "SC_160_Ambience_Stop",
          "stops": [
            "SC_160_Ambience_Play"
          ]
        },
        {
          "name": "SC_160_Line_Touch",
          "duration": 1.2,
          "parameters": [
            "HandVelocity",
            "Planes_Head_Distance"
          ]
        },
        {
          "name": "Sc_160_explo",
          "duration": 0.8,
          "parameters": [
            "HandVelocity",
            "Planes_Head_Distance"
          ]
        },
        {
          "name": "SC_160_VO_Conductor",
          "duration": 3.9
        },
        {
          "name": "SC_160_Orchestra_Layer1_Play",
          "loop": true,
          "parameters": [
            "SC_160_Orchestra_Layer_Volume"
          ]
        },
        {
          "name": "SC_160_Orchestra_Layer2_Play",
          "loop": true,
          "parameters": [
            "SC_160_Orchestra_Layer_Volume"
          ]
        },
        {
          "name": "SC_160_Orchestra_Layer3_Play",
          "loop": true,
          "parameters": [
            "SC_160_Orchestra_Layer_Volume"
          ]
        },
        {
          "name": "SC_160_Orchestra_Layer4_Play",
          "loop": true,
          "parameters": [
            "SC_160_Orchestra_Layer_Volume"
          ]
        },
        {
          "name": "SC_160_Strings_Play",
          "loop": true,
          "parameters": [
            "SC_160_Strings_Volume"
          ]
        }
      ],
      "language": "Spanish",
      "parameters": [
        {
          "name": "SC_160_Orchestra_Layer_Volume",
          "min": 0,
          "max": 1,
          "default": 0
        },
        {
          "name": "SC_160_Strings_Volume",
          "min": 0,
          "max": 1,
          "default": 0
        }
      ]
    },
    {
      "name": "SC_170_Epilogue",
      "events": [
        {
          "name": "SC_170_Ambience_Play",
          "loop": true
        },
        {
          "name": "SC_170_Ambience_Stop",
          "stops": [
            "SC_170_Ambience_Play"
          ]
        }
      ]
    },
    {
      "name": "Menu",
      "events": [
        {
          "name": "Nimbrel_Home_Menu_Play",
          "loop": true
        },
        {
          "name": "Nimbrel_Home_Menu_Stop",
          "stops": [
            "Nimbrel_Home_Menu_Play"
          ]
        }
      ]
    }
  ]
}
