#pragma once
// The rounds of element blocks the line-count benchmarks generate their
// projects from: every element type, a hook, an action list and a state in
// each round, so that a project of N lines is a mix of what authors write.

#include <initializer_list>
#include <string>
#include <vector>

namespace kib::bench {

// One round of element blocks of every type (and a state holding some).
inline void AppendRound(std::vector<std::string>& lines, int n) {
  const std::string id = std::to_string(n);
  auto add = [&](std::initializer_list<std::string> block) { lines.insert(lines.end(), block); };
  add({"Object=Bitmaps", "A=Graphics\\skin" + id + ".bmp", "B=Graphics\\down" + id + ".bmp", "end"});
  add({"Object=GlobalVars", "Var" + id + "=value " + id, "Home" + id + "=index" + id + ".htm", "end"});
  add({"Object=MainDialog", "Left=10", "Top=20", "Width=640", "Height=480",
       "Bitmap=Graphics\\skin.bmp", "InvisibleColor=$FF00FF", "NormalState=Normal", "end"});
  add({"Object=Web", "Left=10", "Top=40", "Width=600", "Height=400", "Startpage=<_Home_>",
       "Object=Hooks", "Hook=http://example.org/" + id, "Object=HookAction", "Source=URL",
       "Cancel=1", "Target=Main Dialog", "Command=Set State", "Parameter=Big", "end", "end", "end"});
  add({"Object=Toolweb", "Name=Tool" + id, "Parent=Main Dialog", "Left=1", "Top=2", "Width=3",
       "Height=4", "Startpage=side.htm", "Object=Behaviour", "ActionList=Open", "x",
       "Object=Action", "Target=Tool" + id, "Command=Refresh", "end", "end", "end", "end"});
  add({"Object=Panel", "Name=Panel" + id, "Style=Relative", "Left=5", "Top=6",
       "Bitmap=Graphics\\panel.bmp", "Visible=1", "end"});
  add({"Object=Label", "Name=Label" + id, "Parent=Main Dialog", "Left=1", "Top=2", "Width=100",
       "Height=14", "Style=Page Title", "Fontname=DejaVu Sans", "Fontheight=-11", "end"});
  add({"Object=Button", "Name=Button" + id, "Parent=Main Dialog", "Left=1", "Top=2",
       "Mask=Graphics\\b.bmp", "Touched=Graphics\\bt.bmp", "Pressed=Graphics\\bp.bmp",
       "Object=Action", "Target=Main Web", "Command=Back", "end", "end"});
  add({"Object=Edit", "Name=Edit" + id, "Parent=Main Dialog", "Style=Simple", "Left=1", "Top=2",
       "Width=100", "Height=18", "end"});
  add({"Object=State", "Name=State" + id, "Object=Label", "Name=Label" + id, "Style=Status",
       "end", "Object=Button", "Name=Button" + id, "Left=9", "end", "endState"});
}

}  // namespace kib::bench
