// The reference serializer for Stormreach's save file: mono's BinaryFormatter over the game's
// save classes, declared as the game declares them. Compiled at test and benchmark time into an
// assembly named exactly "Assembly-CSharp" (version 0.0.0.0):
//
//   mcs -out:DIR/Assembly-CSharp.exe save_reference.cs
//
// Modes (graph text is the line format described at GraphText below):
//   mono Assembly-CSharp.exe build SPEC OUT     graph text SPEC -> BinaryFormatter bytes in OUT
//   mono Assembly-CSharp.exe dump FILE          BinaryFormatter bytes -> graph text on stdout
//   mono Assembly-CSharp.exe build-all DIR      every DIR/X.graph -> DIR/X.ref.save
//   mono Assembly-CSharp.exe dump-all DIR       every DIR/X.ours.save -> DIR/X.ours.dump (graph
//                                               text, or "ERROR ..." when it cannot be read)
//   mono Assembly-CSharp.exe bench N SPEC       times N serialisations and N deserialisations
//                                               of SPEC's graph, prints nanoseconds per call
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

public enum Status { Locked, Unlocked, Cleared }
public enum Group { FirstChapter, SecondChapter, ThirdChapter }
public enum LevelsType { Levels, TargetLevels, SurvivalLevels }

// Stands in for the engine's picture type, which cannot be serialised.
public class Sprite {}

[Serializable]
public class LevelReward {
  public float time;
  public int killCount;
  public int headshots;
  public int score;
}

[Serializable]
public class Level {
  public string levelname;
  public LevelsType type;
  public Group group;
  public Status status;
  public int index;
  public int sceneIdx;
  public Sprite levelIcon;
  public LevelReward levelReward;
}

[Serializable]
public class sLevels {
  public string name;
  public int sceneIdx;
  public Group group;
  public Status status;
  public int id;
  public LevelReward reward = new LevelReward();
}

[Serializable]
public class GameData {
  public sLevels[] slevels;
  public Level[] levels;
  public int[] mainWeaponIds;
  public int[] sideWeaponIds;
  public int score;
  public int headshots;
  public int killcount;
  public bool aimAssist;
  public bool autoFire;
  public int resolutionIdx;
  public int qualityIdx;
  public bool dynamicLighting;
  public float sensitivity;
  public int curWeaponId;
  public int curSideWeaponId;
  public bool tutFinished;
  public bool firstTime;
}

// Graph text: one line per value, fields separated by single spaces.
//   score N | headshots N | killcount N | resolutionIdx N | qualityIdx N | curWeaponId N |
//   curSideWeaponId N                                   Int32 members
//   aimAssist B | autoFire B | dynamicLighting B | tutFinished B | firstTime B     0 or 1
//   sensitivity XXXXXXXX                                Single as 8 hex digits of its bits
//   main null | main N V1 .. VN                         mainWeaponIds (side: sideWeaponIds)
//   side main                                           the same array object as mainWeaponIds
//   slevels null | slevels N                            then N lines "L i ...":
//   L i null                                            null entry
//   L i same j                                          the same sLevels object as entry j
//   L i NAME sceneIdx group status id REWARD
//     NAME:   -  null | s:HEX  a new string (UTF-8 bytes in hex, "s:" when empty) |
//             Sj  the same string object as entry j's name (never for the empty string: .NET
//             has one empty string object, String.Empty)
//     REWARD: -  null | r:TIMEBITS:killCount:headshots:score  a new object |
//             Rj  the same LevelReward object as entry j's reward
// The same lines in the same order come out of "dump".
public static class GraphText {
  static string Hex(byte[] b) {
    var sb = new StringBuilder();
    foreach (byte x in b) sb.Append(x.ToString("x2"));
    return sb.ToString();
  }
  static byte[] Unhex(string s) {
    var b = new byte[s.Length / 2];
    for (int i = 0; i < b.Length; i++) b[i] = Convert.ToByte(s.Substring(2 * i, 2), 16);
    return b;
  }
  static string Bits(float f) { return BitConverter.ToInt32(BitConverter.GetBytes(f), 0).ToString("x8"); }
  static float FromBits(string s) {
    return BitConverter.ToSingle(BitConverter.GetBytes(int.Parse(s, NumberStyles.HexNumber)), 0);
  }
  static string Ints(int[] a) {
    if (a == null) return "null";
    var sb = new StringBuilder(a.Length.ToString());
    foreach (int v in a) sb.Append(' ').Append(v);
    return sb.ToString();
  }
  static int[] ParseInts(string[] f) {
    if (f[1] == "null") return null;
    var a = new int[int.Parse(f[1])];
    for (int i = 0; i < a.Length; i++) a[i] = int.Parse(f[2 + i]);
    return a;
  }

  public static string Write(GameData g) {
    var o = new StringBuilder();
    o.Append("score ").Append(g.score).Append('\n');
    o.Append("headshots ").Append(g.headshots).Append('\n');
    o.Append("killcount ").Append(g.killcount).Append('\n');
    o.Append("aimAssist ").Append(g.aimAssist ? 1 : 0).Append('\n');
    o.Append("autoFire ").Append(g.autoFire ? 1 : 0).Append('\n');
    o.Append("resolutionIdx ").Append(g.resolutionIdx).Append('\n');
    o.Append("qualityIdx ").Append(g.qualityIdx).Append('\n');
    o.Append("dynamicLighting ").Append(g.dynamicLighting ? 1 : 0).Append('\n');
    o.Append("sensitivity ").Append(Bits(g.sensitivity)).Append('\n');
    o.Append("curWeaponId ").Append(g.curWeaponId).Append('\n');
    o.Append("curSideWeaponId ").Append(g.curSideWeaponId).Append('\n');
    o.Append("tutFinished ").Append(g.tutFinished ? 1 : 0).Append('\n');
    o.Append("firstTime ").Append(g.firstTime ? 1 : 0).Append('\n');
    o.Append("levels ").Append(g.levels == null ? "null" : "notnull").Append('\n');
    o.Append("main ").Append(Ints(g.mainWeaponIds)).Append('\n');
    if (g.sideWeaponIds != null && ReferenceEquals(g.sideWeaponIds, g.mainWeaponIds)) o.Append("side main\n");
    else o.Append("side ").Append(Ints(g.sideWeaponIds)).Append('\n');
    if (g.slevels == null) {
      o.Append("slevels null\n");
      return o.ToString();
    }
    o.Append("slevels ").Append(g.slevels.Length).Append('\n');
    for (int i = 0; i < g.slevels.Length; i++) {
      sLevels s = g.slevels[i];
      o.Append("L ").Append(i).Append(' ');
      if (s == null) { o.Append("null\n"); continue; }
      int same = Array.FindIndex(g.slevels, 0, i, x => ReferenceEquals(x, s));
      if (same >= 0) { o.Append("same ").Append(same).Append('\n'); continue; }
      if (s.name == null) {
        o.Append('-');
      } else {
        // Every empty string is String.Empty: sharing says nothing there.
        int sn = s.name.Length == 0 ? -1 : Array.FindIndex(g.slevels, 0, i, x => x != null && ReferenceEquals(x.name, s.name));
        if (sn >= 0) o.Append('S').Append(sn);
        else o.Append("s:").Append(Hex(Encoding.UTF8.GetBytes(s.name)));
      }
      o.Append(' ').Append(s.sceneIdx).Append(' ').Append((int)s.group).Append(' ').Append((int)s.status)
          .Append(' ').Append(s.id).Append(' ');
      if (s.reward == null) {
        o.Append('-');
      } else {
        int sr = Array.FindIndex(g.slevels, 0, i, x => x != null && ReferenceEquals(x.reward, s.reward));
        if (sr >= 0) o.Append('R').Append(sr);
        else o.Append("r:").Append(Bits(s.reward.time)).Append(':').Append(s.reward.killCount).Append(':')
            .Append(s.reward.headshots).Append(':').Append(s.reward.score);
      }
      o.Append('\n');
    }
    return o.ToString();
  }

  public static GameData Read(string text) {
    var g = new GameData();
    foreach (string raw in text.Split('\n')) {
      if (raw.Length == 0) continue;
      string[] f = raw.Split(' ');
      switch (f[0]) {
        case "score": g.score = int.Parse(f[1]); break;
        case "headshots": g.headshots = int.Parse(f[1]); break;
        case "killcount": g.killcount = int.Parse(f[1]); break;
        case "aimAssist": g.aimAssist = f[1] == "1"; break;
        case "autoFire": g.autoFire = f[1] == "1"; break;
        case "resolutionIdx": g.resolutionIdx = int.Parse(f[1]); break;
        case "qualityIdx": g.qualityIdx = int.Parse(f[1]); break;
        case "dynamicLighting": g.dynamicLighting = f[1] == "1"; break;
        case "sensitivity": g.sensitivity = FromBits(f[1]); break;
        case "curWeaponId": g.curWeaponId = int.Parse(f[1]); break;
        case "curSideWeaponId": g.curSideWeaponId = int.Parse(f[1]); break;
        case "tutFinished": g.tutFinished = f[1] == "1"; break;
        case "firstTime": g.firstTime = f[1] == "1"; break;
        case "levels": break;
        case "main": g.mainWeaponIds = ParseInts(f); break;
        case "side": g.sideWeaponIds = f[1] == "main" ? g.mainWeaponIds : ParseInts(f); break;
        case "slevels": g.slevels = f[1] == "null" ? null : new sLevels[int.Parse(f[1])]; break;
        case "L": {
          int i = int.Parse(f[1]);
          if (f[2] == "null") break;
          if (f[2] == "same") { g.slevels[i] = g.slevels[int.Parse(f[3])]; break; }
          var s = new sLevels();
          if (f[2] == "-") s.name = null;
          else if (f[2][0] == 'S') s.name = g.slevels[int.Parse(f[2].Substring(1))].name;
          // new string(char[]) makes a string object of its own, never an interned one.
          else s.name = new string(Encoding.UTF8.GetString(Unhex(f[2].Substring(2))).ToCharArray());
          s.sceneIdx = int.Parse(f[3]);
          s.group = (Group)int.Parse(f[4]);
          s.status = (Status)int.Parse(f[5]);
          s.id = int.Parse(f[6]);
          string r = f[7];
          if (r == "-") {
            s.reward = null;
          } else if (r[0] == 'R') {
            s.reward = g.slevels[int.Parse(r.Substring(1))].reward;
          } else {
            string[] p = r.Substring(2).Split(':');
            s.reward = new LevelReward { time = FromBits(p[0]), killCount = int.Parse(p[1]),
                                         headshots = int.Parse(p[2]), score = int.Parse(p[3]) };
          }
          g.slevels[i] = s;
          break;
        }
        default: throw new Exception("unknown graph text line: " + raw);
      }
    }
    return g;
  }
}

public static class Program {
  public static int Main(string[] args) {
    try {
      var bf = new BinaryFormatter();
      if (args.Length == 3 && args[0] == "build") {
        GameData g = GraphText.Read(File.ReadAllText(args[1]));
        using (var fs = File.Create(args[2])) bf.Serialize(fs, g);
        return 0;
      }
      if (args.Length == 2 && args[0] == "dump") {
        object o;
        using (var fs = File.OpenRead(args[1])) o = bf.Deserialize(fs);
        Console.Out.Write(GraphText.Write((GameData)o));
        return 0;
      }
      if (args.Length == 2 && args[0] == "build-all") {
        string[] specs = Directory.GetFiles(args[1], "*.graph");
        Array.Sort(specs, StringComparer.Ordinal);
        foreach (string spec in specs) {
          GameData g = GraphText.Read(File.ReadAllText(spec));
          string output = spec.Substring(0, spec.Length - ".graph".Length) + ".ref.save";
          using (var fs = File.Create(output)) bf.Serialize(fs, g);
        }
        return 0;
      }
      if (args.Length == 2 && args[0] == "dump-all") {
        string[] files = Directory.GetFiles(args[1], "*.ours.save");
        Array.Sort(files, StringComparer.Ordinal);
        foreach (string file in files) {
          string text;
          try {
            object o;
            using (var fs = File.OpenRead(file)) o = bf.Deserialize(fs);
            text = GraphText.Write((GameData)o);
          } catch (Exception e) {
            text = "ERROR " + e.GetType().Name + ": " + e.Message + "\n";
          }
          File.WriteAllText(file.Substring(0, file.Length - ".save".Length) + ".dump", text);
        }
        return 0;
      }
      if (args.Length == 3 && args[0] == "bench") {
        int n = int.Parse(args[1]);
        GameData g = GraphText.Read(File.ReadAllText(args[2]));
        var ms = new MemoryStream();
        byte[] bytes = null;
        // Warm-up: JIT and the formatter's type caches, as our benchmark's warm-up does.
        for (int i = 0; i < Math.Max(1, n / 10); i++) {
          ms.SetLength(0);
          bf.Serialize(ms, g);
          bytes = ms.ToArray();
          bf.Deserialize(new MemoryStream(bytes));
        }
        var sw = Stopwatch.StartNew();
        for (int i = 0; i < n; i++) {
          ms.SetLength(0);
          bf.Serialize(ms, g);
        }
        double ser = sw.Elapsed.TotalMilliseconds * 1e6 / n;
        bytes = ms.ToArray();
        sw.Restart();
        object sink = null;
        for (int i = 0; i < n; i++) sink = bf.Deserialize(new MemoryStream(bytes));
        double de = sw.Elapsed.TotalMilliseconds * 1e6 / n;
        if (((GameData)sink).score != g.score) throw new Exception("bench: read back a different graph");
        Console.Out.Write(string.Format(CultureInfo.InvariantCulture,
                                        "serialize_ns {0:F0}\ndeserialize_ns {1:F0}\nbytes {2}\n", ser, de, bytes.Length));
        return 0;
      }
      Console.Error.WriteLine("usage: build SPEC OUT | dump FILE | build-all DIR | dump-all DIR | bench N SPEC");
      return 2;
    } catch (Exception e) {
      Console.Error.WriteLine(e.GetType().Name + ": " + e.Message);
      return 1;
    }
  }
}
