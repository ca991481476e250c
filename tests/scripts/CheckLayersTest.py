#!/usr/bin/env python3
"""Runs the layer check on small trees built in a temporary folder.

A tree whose files only include their own layer or lower ones passes; one
deliberate upward include, in whichever spelling, makes the check fail and
name the file; an allow-list entry tolerates exactly the edge it names.
"""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers.py")


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as out:
        out.write(text)


class CheckLayersTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = self.folder.name
        write(self.root, "framework/TBase.h", "#pragma once\n#include <vector>\n")
        write(self.root, "document/EThing.h", '#pragma once\n#include "framework/TBase.h"\n')
        write(self.root, "document/EThing.cpp", '#include "document/EThing.h"\n#include "EThing.h"\n')
        write(self.root, "app/Window.cpp", '#include "document/EThing.h"\n#include "framework/TBase.h"\n')
        write(self.root, "drawing/model/DShape.h", '#pragma once\n#include "document/EThing.h"\n')

    def tearDown(self):
        self.folder.cleanup()

    def run_check(self, allow=""):
        allow_file = os.path.join(self.root, "allow.txt")
        with open(allow_file, "w", encoding="utf-8") as out:
            out.write(allow)
        return subprocess.run([sys.executable, SCRIPT, "--root", self.root, "--allow", allow_file],
                              capture_output=True, text=True)

    def test_downward_includes_pass(self):
        result = self.run_check()
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_each_upward_spelling_fails_and_names_the_file(self):
        cases = [
            ("framework/TBase.cpp", '#include "document/EThing.h"\n', "framework/TBase.cpp"),
            ("document/EOther.h", '#  include "app/Window.h"\n', "document/EOther.h"),
            ("mathmodel/MNode.cpp", '#include "../document/EThing.h"\n', "mathmodel/MNode.cpp"),
            ("document/EDeep.cpp", '#include "drawing/model/DShape.h"\n', "drawing/model/DShape.h"),
        ]
        for path, text, named in cases:
            with self.subTest(path=path):
                write(self.root, path, text)
                result = self.run_check()
                self.assertEqual(result.returncode, 1)
                self.assertIn(named, result.stderr)
                os.remove(os.path.join(self.root, path))

    def test_allow_list_tolerates_only_the_edge_it_names(self):
        write(self.root, "framework/TBase.cpp", '#include "document/EThing.h"\n')
        self.assertEqual(self.run_check("framework/TBase.cpp -> document/EThing.h  # still to go\n").returncode, 0)
        write(self.root, "framework/TMore.cpp", '#include "document/EThing.h"\n')
        result = self.run_check("framework/TBase.cpp -> document/EThing.h\n")
        self.assertEqual(result.returncode, 1)
        self.assertIn("framework/TMore.cpp", result.stderr)
        self.assertNotIn("framework/TBase.cpp", result.stderr)

    def test_stale_allow_list_entry_is_reported(self):
        result = self.run_check("framework/TGone.cpp -> document/EThing.h\n")
        self.assertEqual(result.returncode, 0)
        self.assertIn("framework/TGone.cpp", result.stdout)


if __name__ == "__main__":
    unittest.main()
