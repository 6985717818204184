"""The layer rule in the sources: a folder of src/ includes only its own
headers and those of the layers below it, as CMakeLists.txt lists them
(TARN_BELOW_<layer>); the linker checks the calls (the layer_check
programs), this checks the includes, which may use a type or an inline
function of a layer above without a call the linker sees."""
import os
import re
import sys
import unittest

SOURCE_DIR = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), "..", "..")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def layers_below():
    """Each layer and the layers it may use, directly or through others."""
    text = open(os.path.join(SOURCE_DIR, "CMakeLists.txt"), encoding="utf-8").read()
    direct = {name: value.replace('"', "").split()
              for name, value in re.findall(r"set\(TARN_BELOW_(\w+)\s*([^)]*)\)", text)}
    def below(layer):
        found = set()
        for lower in direct[layer]:
            found |= {lower} | below(lower)
        return found
    return {layer: below(layer) for layer in direct}


def included_folders(folder):
    """(file, line, folder of the included header) for every project include
    of the files in src/<folder>; settings.h is the bottom of every layer."""
    path = os.path.join(SOURCE_DIR, "src", folder)
    for name in sorted(os.listdir(path)):
        text = open(os.path.join(path, name), encoding="utf-8").read()
        for match in INCLUDE.finditer(text):
            target = os.path.normpath(os.path.join(path, match.group(1)))
            line = text.count("\n", 0, match.start()) + 1
            yield name, line, os.path.relpath(os.path.dirname(target), os.path.join(SOURCE_DIR, "src"))


class LayerTest(unittest.TestCase):
    def test_every_folder_of_src_is_a_layer(self):
        folders = {entry.name for entry in os.scandir(os.path.join(SOURCE_DIR, "src")) if entry.is_dir()}
        self.assertEqual(folders, set(layers_below()))

    def test_no_include_runs_up_a_layer(self):
        for layer, allowed in layers_below().items():
            for name, line, folder in included_folders(layer):
                with self.subTest(file=f"src/{layer}/{name}:{line}"):
                    self.assertIn(folder, allowed | {layer, "."},
                                  f"src/{layer}/{name}:{line} includes a header of {folder}/")

    def test_the_rule_is_not_empty(self):
        below = layers_below()
        self.assertEqual(below["platform"], set())
        self.assertEqual(below["board"], {"platform"})
        self.assertEqual(below["app"], set(below) - {"app"})
        self.assertNotIn("search", below["book"])
        self.assertNotIn("game", below["search"])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
