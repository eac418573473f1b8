"""svgslim keeps the paint order of every pair of overlapping shapes while it merges, drops and
cuts what is hidden."""
import os
import re
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools", "svgslim"))
import svgslim  # noqa: E402

HEAD = '<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">\n<defs></defs>\n'


def shapes(body):
    text, _, _ = svgslim.slim(HEAD + body + "</svg>")
    return [t for t in re.findall(r"<(?:path|rect|circle|ellipse|polygon|line|g)\b[^>]*>", text)]


class SvgSlimTest(unittest.TestCase):
    def test_shapes_wholly_under_a_later_opaque_rectangle_are_dropped(self):
        out = shapes('<circle cx="50" cy="80" r="3" fill="#f00"/>'
                     '<circle cx="50" cy="61" r="3" fill="#0f0"/>'
                     '<rect x="0" y="60" width="100" height="40" fill="#00f"/>')
        self.assertEqual(len(out), 2)
        self.assertIn("#0f0", out[0])  # straddles the cover's edge: kept
        self.assertIn("#00f", out[1])

    def test_disjoint_shapes_of_one_paint_share_a_path_unless_an_overlapping_shape_lies_between(self):
        apart = shapes('<circle cx="10" cy="10" r="3" fill="#f00"/>'
                       '<circle cx="50" cy="50" r="3" fill="#0f0"/>'
                       '<circle cx="12" cy="12" r="3" fill="#f00"/>'
                       '<circle cx="30" cy="10" r="3" fill="#f00" fill-opacity="0.5"/>')
        self.assertEqual([re.search(r'fill="(#\w+)"', s).group(1) for s in apart], ["#f00", "#0f0", "#f00"])
        self.assertEqual(apart[0].count("M"), 2)  # the opaque pair, drawn as their union
        between = shapes('<circle cx="10" cy="10" r="3" fill="#f00"/>'
                         '<rect x="0" y="0" width="20" height="20" fill="#0f0" fill-opacity="0.5"/>'
                         '<circle cx="12" cy="12" r="3" fill="#f00"/>')
        self.assertEqual(len(between), 3)

    def test_a_fill_and_its_stroke_stay_in_order_when_each_joins_a_path(self):
        out = shapes('<circle cx="10" cy="10" r="3" fill="#f00" stroke="#000" stroke-width="1"/>'
                     '<circle cx="50" cy="50" r="3" fill="#f00" stroke="#000" stroke-width="1"/>')
        self.assertEqual(len(out), 2)
        self.assertIn('fill="#f00"', out[0])
        self.assertIn('stroke="#000"', out[1])
        self.assertEqual(out[1].count("M"), 2)

    def test_a_rectangle_under_a_cover_keeps_a_pixel_of_margin_along_the_cover_s_edges(self):
        out = shapes('<rect x="0" y="0" width="100" height="100" fill="#0f0"/>'
                     '<rect x="0" y="50" width="100" height="50" fill="#00f"/>')
        kept = "".join(re.search(r'd="([^"]*)"', s).group(1) for s in out if "#0f0" in s)
        px = svgslim.g(svgslim.PX)
        edge = svgslim.g(50 + svgslim.PX)
        self.assertIn("M0,0L100,0L100,%sL0,%sZ" % (edge, edge), kept)  # the upper part reaches under the edge
        bottom = svgslim.g(100 - svgslim.PX)
        self.assertIn("M0,%sL100,%sL100,100L0,100Z" % (bottom, bottom), kept)  # a strip along the lower edge
        self.assertIn("L%s,%s" % (px, edge), kept)  # and one along the left

    def test_the_games_battlefield_is_its_sources_slimmed_form(self):
        root = os.path.join(os.path.dirname(__file__), "..", "..")
        with open(os.path.join(root, "art", "battlefield.svg"), encoding="utf-8") as f:
            slimmed, _, _ = svgslim.slim(f.read())
        with open(os.path.join(root, "assets", "atlases", "field", "battlefield.svg"), encoding="utf-8") as f:
            shipped = f.read()
        self.assertTrue(slimmed == shipped, "assets/atlases/field/battlefield.svg is not what svgslim makes of "
                        "art/battlefield.svg: run tools/svgslim/svgslim.py on the source (see its README)")


if __name__ == "__main__":
    unittest.main()
