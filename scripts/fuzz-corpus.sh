#!/usr/bin/env bash
# Writes the seed corpora fuzz/*/corpus/ again with the project's own tools (callflex, langkit,
# recognise, pkgtool, metatool, papertool, fuzzseeds, fuzzpack), espeak-ng and sox, from a build folder that
# holds them (the fuzzing build of scripts/fuzz-smoke.sh by default):
#   cmake --build build-fuzz --target callflex langkit recognise pkgtool metatool papertool fuzzseeds fuzzpack
#   scripts/fuzz-corpus.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin=$(cd "${1:-$root/build-fuzz}" && pwd)/bin
export ASAN_OPTIONS=detect_leaks=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# corpus NAME: the emptied corpus folder of fuzz/NAME.
corpus() {
  rm -rf "$root/fuzz/$1/corpus"
  mkdir -p "$root/fuzz/$1/corpus"
  echo "$root/fuzz/$1/corpus"
}

# speech TEXT OUT.wav [SOX FORMAT OPTIONS...]: spoken text as a wave file (8 kHz mono 16-bit when
# no options are given).
speech() {
  local text=$1 out=$2
  shift 2
  [ $# -gt 0 ] || set -- -r 8000 -c 1 -b 16 -e signed-integer
  espeak-ng -w "$work/speech.wav" "$text"
  sox -R "$work/speech.wav" "$@" "$out"
}

# Keyed archives, user defaults, zips and pictures, written by the code that writes them.
for kind in archive zip picture; do
  "$bin/fuzzseeds" $kind "$(corpus $kind)"
done

# Server replies: the request type as the first byte, then the reply as the servers send it.
replies=$(corpus replies)
reply() { printf "\\x$(printf %02x "$1")%s" "$2" >"$replies/$3"; }
reply 0 "[{'bookID':5,'bookName':'Go','bookIndexInSeries':'3','bookImage':'c.png'},7]" books
reply 1 "<real>{'status':0,'info':[{'bookId':3,'bookName':'Exams'}]}</real>" exam-books
reply 2 '{"status":0,"info":[{"examId":"e1","examName":"Unit 1"}]}' exam-lessons
reply 5 "[{'typeId':7,'typeName':'b'},{'typeId':2,'typeName':'a'}]" categories
reply 7 "[{'lessonId':'12','lessonName':'Tom@s day'}]" lessons
reply 11 "{'version':'2.1.0','url':'http://127.0.0.1/app','info':'new'}" new-version
reply 12 "{'result':'0','userId':9}" register
reply 13 "{'reuslt':'11-22-33-44-55-66'}" mac
reply 23 "{'result':'SUCCESS'}" bind-phone
reply 27 "[{'id':4,'title':'Homework','bookId':5,'lessonId':'12','endTime':'2026-12-01'}]" homework
reply 28 "[{'id':4,'title':'Ann@s test','worktype':'1','examId':'e2'},'x']" other-homework
reply 29 '{"status":0,"exam":"<exam><examBookName>B</examBookName><examName>E</examName><group><id>g1</id><groupType>1</groupType><choose><id>t1</id><answer>A</answer><score>2</score></choose></group></exam>"}' card-exam
reply 30 '{"status":"0"}' card-answer
reply 32 "{'result':'0','score':87}" record-score
reply 35 "[{'bindId':1,'phone':'139'}]" bind-record
reply 37 "{'info':[{'id':301,'name':'No. 1','url':'https://s1'},0]}" schools
reply 38 "{'info':[{'id':1,'name':'Changsha'}]}" cities
reply 40 "{'result':'-2','userId':9,'alias':'real','domain':'d9'}" login
reply 41 "[{'content':'Well done','time':'2026-11-02'}]" feedback
reply 49 "[{'wordID':'7','wordEN':'don@@@t','sentence':'  I don@@@t.\\n'},1]" error-words
reply 51 "{'msid':'ms77'}" finish-game
reply 44 "[{'word':'apple'}]" word-lists
reply 45 "[{'wordID':'8','wordEN':'pear','wordCN':'梨','mp3':'p.mp3','img':'p.png','A':'pear','B':'x','C':'y','D':'z','type':2}]" study-words
reply 54 "[{'userId':'31','userName':'Lucy'},{'userId':32}]" friends
reply 55 "{'challengeId':'5','result':'1','score':'80'}" save-challenge
reply 74 "{'status':0,'data':[{'id':'9','actor':'Amy','filmName':'Up','dubbingName':'Tom','praiseNum':3}]}" dubbing-history
reply 84 "{'status':0,'data':{'id':'9','messages':[{'id':'1','content':'Good','replies':[{'content':'Thanks'}]}]}}" dubbing-messages
cp "$root/fuzz/picture/corpus/cover.png" "$work/cover.png"
{ printf '\x1f'; cat "$work/cover.png"; } >"$replies/picture"

# Answer keys of card exams.
keys=$(corpus answer_key)
printf '%s' '<?xml version="1.0"?><exam><examBookName>Book &amp; CD</examBookName><examName>Unit 1</examName><group><id>g1</id><groupType>1</groupType><choose><id>t1</id><answer>A</answer><score>2</score></choose><choose><id>t2</id><answer>C</answer><score>3</score></choose></group></exam>' >"$keys/key.xml"
printf '%s' '<exam><!-- empty --><group><id>g</id><choose/></group></exam>' >"$keys/empty-choose.xml"

# Test papers: small packages papertool writes, and XML files alone (inputs starting with "<").
papers=$(corpus paper)
paper_groups='"groups": [{"values": {"id": "1", "groupType": "1", "isReStart": "1"}, "lists": [{"name": "chooseList", "item": "choose", "items": [{"id": "11", "title": "1.png", "item1": "a", "item2": "b", "item3": "c", "item4": "", "item5": "x"}]}]}, {"values": {"id": "2", "groupType": "5", "isDuan": "2"}, "lists": [{"name": "repeatList", "item": "repeat", "items": [{"id": "21", "title": "Hello."}]}]}]'
paper_events='"events": [{"groupid": "1", "titleid": "0", "start": "0", "end": "2", "eventtype": "2"}, {"groupid": "2", "titleid": "21", "start": "10", "end": "12.5", "eventtype": "1"}]'
printf '{"exam": {"examId": "7", "examType": "2"}, %s, %s, "audio": {"seconds": 0.05}}' "$paper_groups" "$paper_events" >"$work/paper.json"
"$bin/papertool" make "$work/paper.json" "$papers/paper.zip"
printf '{"exam": {"examId": "7"}, "groupsBesideExam": true, %s, "audio": {"seconds": 0.05}, "raw": [{"name": "1.png", "text": "p"}]}' "$paper_groups" >"$work/beside.json"
"$bin/papertool" make "$work/beside.json" "$papers/beside.zip"
printf '%s' '<exam><examId>7</examId><group><id>1</id><groupType>4</groupType><blankList><blank><id>1</id><title>a &amp; b</title></blank></blankList></group></exam>' >"$papers/exam.xml"
printf '%s' '<events><exam><examid>7</examid></exam><time><start>9</start><end>10</end><eventtype>3</eventtype><titleid>-1</titleid></time><time><start>10</start></time></events>' >"$papers/event.xml"

# Wave files: the engines' format, and a stereo 16 kHz file the media layer reads.
waves=$(corpus wave)
speech "Good morning" "$waves/morning.wav"
speech "Hello" "$waves/stereo.wav" -r 16000 -c 2 -b 16 -e signed-integer

# Configuration: the committed defaults and a user file over them.
configs=$(corpus configuration)
cp "$root/resources/config/defaults.json" "$configs/defaults.json"
printf '%s\n' '{"envelope": {"salt2": "user"}, "servers": {"school": "http://127.0.0.1:9"}, "upload": 5}' >"$configs/user.json"

# Language folders: as langkit writes them, with the grammar to compile.
languages=$(corpus language_folder)
"$bin/langkit" write "$root/resources/Data/english-language.json" "$work/Lang" >/dev/null
printf '%s' 'start(_S). _S ---> good morning | hello world | _FILL.' >"$work/grammar.txt"
"$bin/fuzzpack" "$languages/english" "$work/Lang" "grammar.txt=$work/grammar.txt"

# Language descriptions.
cp "$root/resources/Data/english-language.json" "$(corpus language_description)/english.json"

# Compiled grammar folders with a recording, and the compensation file a recognition leaves.
grammars=$(corpus grammar_folder)
speech "Good morning" "$work/recording.wav"
for grammar in "good morning" "hello world | good morning"; do
  name=${grammar//[^a-z]/-}
  rm -rf "$work/grammar" && mkdir "$work/grammar"
  "$bin/callflex" "$root/resources/Data" Lang "start(_S). _S ---> $grammar | _FILL." "$work/grammar" >/dev/null
  "$bin/fuzzpack" "$grammars/$name" "grammar=$work/grammar" "recording.wav=$work/recording.wav"
done
"$bin/recognise" "$work/grammar" "$work/recording.wav" --jac "$work/recosession.jac" >/dev/null 2>&1 || true
if [ -s "$work/recosession.jac" ]; then
  "$bin/fuzzpack" "$grammars/with-jac" "grammar=$work/grammar" "recording.wav=$work/recording.wav" \
    "recosession.jac=$work/recosession.jac"
fi

# Lesson packages in both layouts.
packages=$(corpus package)
speech "Hello" "$work/a.wav"
printf 'model bytes' >"$work/a.model"
printf 'teacher audio' >"$work/a.mp3"
cat >"$work/package.json" <<JSON
{"text1": "Book", "number1": 1, "text2": "", "number2": 2, "text3": "第一课", "number3": 3,
 "sentences": [
  {"role": "Amy", "text": "Hello!", "nativeText": "你好！", "part": 1, "syllables": 2,
   "mp3": "$work/a.mp3", "wav": "$work/a.wav", "model": "$work/a.model"},
  {"role": "", "text": "", "nativeText": "", "part": 0, "syllables": 0, "wav": "$work/a.wav", "model": "$work/a.model"}]}
JSON
"$bin/pkgtool" make "$work/package.json" "$packages/open.pkg" >/dev/null
"$bin/pkgtool" make "$work/package.json" "$packages/locked.pkg" --locked >/dev/null

# Sentence metas.
cat >"$work/meta.json" <<'JSON'
{"words": [
  {"text": "GOOD", "phones": [{"letters": "G", "start": 1200, "end": 1900, "weight": 1.0},
                              {"letters": "OO", "start": 1900, "end": 2600, "weight": 0.5},
                              {"letters": "D", "start": 2600, "end": 3000, "weight": 1.25}]},
  {"text": "MORNING", "phones": [{"letters": "MOR", "start": 3100, "end": 4000, "weight": 1.0},
                                 {"letters": "NING", "start": 4000, "end": 5200, "weight": -0.5}]}]}
JSON
"$bin/metatool" write "$work/meta.json" "$(corpus assessment)/good-morning.meta" >/dev/null
# Chat messages as friends send them: stanzas, message bodies, challenge payloads; scanned links.
stanzas=$(corpus xmpp_message)
printf '%s' '<message type="chat" id="m1" from="lucy@localhost/parlora" to="tom@localhost"><body>Hi</body></message>' >"$stanzas/text"
printf '%s' '<message type="chat" id="m2" from="lucy@localhost/parlora"><body>Hi</body><delay xmlns="urn:xmpp:delay" stamp="2026-12-14T05:00:00.123Z"/><ext xmlns="urn:parlora:im">{"pk":"{\"result\":1}"}</ext><bodies xmlns="urn:parlora:im">[{"type":5,"duration":3,"remotePath":"http://127.0.0.1/v.amr","displayName":"v.amr"}]</bodies></message>' >"$stanzas/voice-stored"
printf '%s' '2026-12-14T05:00:00+08:00' >"$stanzas/stamp"
bodies=$(corpus message_body)
printf '%s' '{"type":1,"text":"你好"}' >"$bodies/text"
printf '%s' '{"type":2,"width":640,"height":480,"thumbnailWidth":64,"thumbnailHeight":48,"remotePath":"http://127.0.0.1/p.jpg","displayName":"image.jpg"}' >"$bodies/picture"
printf '%s' '{"type":4,"address":"School","latitude":28.2,"longitude":112.9}' >"$bodies/location"
challenges=$(corpus challenge)
printf '%s' '{"result":"1","score":90,"bookId":3}' >"$challenges/text-result"
printf '%s' '{"result":-2}' >"$challenges/number-result"
links=$(corpus link_name)
printf '%s' 'http://127.0.0.1/m/Unit%203.part.mp3' >"$links/escaped"
printf '%s' 'https://127.0.0.1/%FF%FEbad.mp3' >"$links/latin"
printf '%s' 'http://127.0.0.1/听力听力听力听力听力听力听力听力听力听力听力听力听力听力听力听力.mp3' >"$links/long"
echo "Seed corpora written under $root/fuzz/*/corpus/"
