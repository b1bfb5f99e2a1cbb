#include "locale/hindi_table.h"

namespace corvane::shell {

const QHash<QString, QString>& hindiTable() {
    static const QHash<QString, QString> table{
        // Navigation and page headings
        {QStringLiteral(u"Home"), QStringLiteral(u"होम")},
        {QStringLiteral(u"Devices"), QStringLiteral(u"डिवाइस")},
        {QStringLiteral(u"History"), QStringLiteral(u"इतिहास")},
        {QStringLiteral(u"Settings"), QStringLiteral(u"सेटिंग्स")},
        {QStringLiteral(u"Your desk. Anywhere."), QStringLiteral(u"आपका डेस्क। कहीं भी।")},
        {QStringLiteral(u"Connect securely, with permission at every step."),
         QStringLiteral(u"हर कदम पर अनुमति के साथ, सुरक्षित रूप से कनेक्ट करें।")},
        {QStringLiteral(u"Your devices"), QStringLiteral(u"आपके डिवाइस")},
        {QStringLiteral(
             u"Saved desk IDs are shortcuts. Attended connections still need approval at the other desk."),
         QStringLiteral(u"सहेजी गई डेस्क ID सिर्फ़ शॉर्टकट हैं। उपस्थित कनेक्शनों के लिए अब भी दूसरे डेस्क पर मंज़ूरी ज़रूरी है।")},
        {QStringLiteral(u"Session history"), QStringLiteral(u"सत्र इतिहास")},
        {QStringLiteral(u"Your recent connection requests and sessions."),
         QStringLiteral(u"आपके हाल के कनेक्शन अनुरोध और सत्र।")},

        // Home page, online state and connecting
        {QStringLiteral(u"Go online"), QStringLiteral(u"ऑनलाइन हों")},
        {QStringLiteral(u"Go offline"), QStringLiteral(u"ऑफ़लाइन हों")},
        {QStringLiteral(u"Stay offline"), QStringLiteral(u"ऑफ़लाइन रहें")},
        {QStringLiteral(u"Connecting…"), QStringLiteral(u"जुड़ रहा है…")},
        {QStringLiteral(u"Control server settings"), QStringLiteral(u"कंट्रोल सर्वर सेटिंग्स")},
        {QStringLiteral(u"ID copied"), QStringLiteral(u"ID कॉपी हो गई")},
        {QStringLiteral(u"Copy ID"), QStringLiteral(u"ID कॉपी करें")},
        {QStringLiteral(u"CONNECT TO A DESK"), QStringLiteral(u"किसी डेस्क से कनेक्ट करें")},
        {QStringLiteral(u"Enter 9-digit desk ID"), QStringLiteral(u"9 अंकों की डेस्क ID दर्ज करें")},
        {QStringLiteral(u"Attended"), QStringLiteral(u"उपस्थित")},
        {QStringLiteral(u"Unattended"), QStringLiteral(u"अनुपस्थित")},
        {QStringLiteral(u"No one needs to be there. The other desk must be the Corvane app on Windows or "
                        u"Linux with unattended access turned on, while its owner is signed in. Uses this "
                        u"device's trusted key, or asks for the password the owner set."),
         QStringLiteral(u"वहाँ किसी का होना ज़रूरी नहीं है। दूसरा डेस्क Windows या Linux पर चल रहा Corvane ऐप होना "
                        u"चाहिए, जिसमें बिना उपस्थिति वाला एक्सेस चालू हो और जिसका मालिक साइन इन हो। इस डिवाइस की "
                        u"भरोसेमंद कुंजी का उपयोग होता है, या मालिक द्वारा सेट किया गया पासवर्ड पूछा जाता है।")},
        {QStringLiteral(u"Someone at the other desk approves the request."),
         QStringLiteral(u"दूसरे डेस्क पर मौजूद कोई व्यक्ति अनुरोध को स्वीकार करता है।")},
        {QStringLiteral(u"Connect unattended"), QStringLiteral(u"बिना उपस्थिति के कनेक्ट करें")},
        {QStringLiteral(u"Connect to desk"), QStringLiteral(u"डेस्क से कनेक्ट करें")},
        {QStringLiteral(u"Cancel request"), QStringLiteral(u"अनुरोध रद्द करें")},
        {QStringLiteral(u"Save a desk"), QStringLiteral(u"डेस्क सहेजें")},
        {QStringLiteral(u"No saved desks yet"), QStringLiteral(u"अभी तक कोई डेस्क सहेजा नहीं गया")},
        {QStringLiteral(u"Save a desk ID to reconnect more easily."),
         QStringLiteral(u"दोबारा आसानी से कनेक्ट करने के लिए डेस्क ID सहेजें।")},
        {QStringLiteral(u"Connect"), QStringLiteral(u"कनेक्ट करें")},
        {QStringLiteral(u"Online"), QStringLiteral(u"ऑनलाइन")},
        {QStringLiteral(u"Offline"), QStringLiteral(u"ऑफ़लाइन")},
        {QStringLiteral(u"Reconnecting…"), QStringLiteral(u"फिर से जुड़ रहा है…")},
        {QStringLiteral(u"Not connected"), QStringLiteral(u"कनेक्ट नहीं है")},
        {QStringLiteral(u"Rename"), QStringLiteral(u"नाम बदलें")},
        {QStringLiteral(u"Remove"), QStringLiteral(u"हटाएँ")},
        {QStringLiteral(u"No sessions yet"), QStringLiteral(u"अभी तक कोई सत्र नहीं")},
        {QStringLiteral(u"Completed and declined sessions will appear here."),
         QStringLiteral(u"पूरे हुए और अस्वीकार किए गए सत्र यहाँ दिखाई देंगे।")},

        // Consent dialog
        {QStringLiteral(u"Allow this connection?"), QStringLiteral(u"इस कनेक्शन की अनुमति दें?")},
        {QStringLiteral(u"{name} is asking to view this screen."),
         QStringLiteral(u"{name} यह स्क्रीन देखने का अनुरोध कर रहे हैं।")},
        {QStringLiteral(u"Desk ID: {id}"), QStringLiteral(u"डेस्क ID: {id}")},
        {QStringLiteral(u"Answer within {time}."), QStringLiteral(u"{time} के अंदर जवाब दें।")},
        {QStringLiteral(u"Only continue if you recognize the person. You choose the shared screen next and "
                        u"can change any of this, or stop, at any time."),
         QStringLiteral(u"आगे तभी बढ़ें जब आप इस व्यक्ति को पहचानते हों। इसके बाद आप साझा की जाने वाली स्क्रीन चुनेंगे, और "
                        u"इनमें से कुछ भी कभी भी बदल सकते हैं या सत्र रोक सकते हैं।")},
        {QStringLiteral(u"Allow keyboard and mouse"), QStringLiteral(u"कीबोर्ड और माउस की अनुमति दें")},
        {QStringLiteral(u"On by default. Switch off to let them only view"),
         QStringLiteral(u"डिफ़ॉल्ट रूप से चालू। उन्हें केवल देखने देने के लिए बंद करें")},
        {QStringLiteral(u"Allow session chat"), QStringLiteral(u"सत्र चैट की अनुमति दें")},
        {QStringLiteral(u"Messages in this session only"), QStringLiteral(u"संदेश केवल इसी सत्र में")},
        {QStringLiteral(u"Allow files sent to this desk"),
         QStringLiteral(u"इस डेस्क पर भेजी गई फ़ाइलों की अनुमति दें")},
        {QStringLiteral(u"You accept each file before it is saved"),
         QStringLiteral(u"हर फ़ाइल सहेजे जाने से पहले आप उसे स्वीकार करते हैं")},
        {QStringLiteral(u"Allow sending files from this desk"),
         QStringLiteral(u"इस डेस्क से फ़ाइलें भेजने की अनुमति दें")},
        {QStringLiteral(u"Only files you choose to send"), QStringLiteral(u"केवल वे फ़ाइलें जिन्हें आप भेजना चुनें")},
        {QStringLiteral(u"Accept clipboard text from them"), QStringLiteral(u"उनसे क्लिपबोर्ड टेक्स्ट स्वीकार करें")},
        {QStringLiteral(u"Their text is placed on this clipboard. Off by default"),
         QStringLiteral(u"उनका टेक्स्ट इस क्लिपबोर्ड पर रखा जाता है। डिफ़ॉल्ट रूप से बंद")},
        {QStringLiteral(u"Let them read this clipboard on request"),
         QStringLiteral(u"अनुरोध करने पर उन्हें यह क्लिपबोर्ड पढ़ने दें")},
        {QStringLiteral(u"The text on this clipboard is sent when they ask. Off by default"),
         QStringLiteral(u"उनके माँगने पर इस क्लिपबोर्ड का टेक्स्ट भेजा जाता है। डिफ़ॉल्ट रूप से बंद")},
        {QStringLiteral(u"Share computer audio"), QStringLiteral(u"कंप्यूटर का ऑडियो साझा करें")},
        {QStringLiteral(u"Sends what this computer plays. Off by default"),
         QStringLiteral(u"यह कंप्यूटर जो कुछ भी चलाता है, वह भेजा जाता है। डिफ़ॉल्ट रूप से बंद")},
        {QStringLiteral(u"Not requested or not available here"),
         QStringLiteral(u"अनुरोध नहीं किया गया या यहाँ उपलब्ध नहीं")},
        {QStringLiteral(u"Reject"), QStringLiteral(u"अस्वीकार करें")},
        {QStringLiteral(u"Accept & choose screen"), QStringLiteral(u"स्वीकार करें और स्क्रीन चुनें")},

        // Session banner and session toolbar
        {QStringLiteral(u"Sharing your screen with {name}"),
         QStringLiteral(u"आपकी स्क्रीन {name} के साथ साझा हो रही है")},
        {QStringLiteral(u"{name} is recording this session"),
         QStringLiteral(u"{name} इस सत्र को रिकॉर्ड कर रहे हैं")},
        {QStringLiteral(u"{name} stopped recording"), QStringLiteral(u"{name} ने रिकॉर्डिंग बंद कर दी")},
        {QStringLiteral(u"Stop session"), QStringLiteral(u"सत्र रोकें")},
        {QStringLiteral(u"End session"), QStringLiteral(u"सत्र समाप्त करें")},
        {QStringLiteral(u"Screen preview"), QStringLiteral(u"स्क्रीन पूर्वावलोकन")},
        {QStringLiteral(u"Control enabled"), QStringLiteral(u"नियंत्रण चालू")},
        {QStringLiteral(u"View only"), QStringLiteral(u"केवल देखें")},
        {QStringLiteral(u"Keyboard"), QStringLiteral(u"कीबोर्ड")},
        {QStringLiteral(u"Release keys"), QStringLiteral(u"कुंजियाँ छोड़ें")},
        {QStringLiteral(u"Clipboard"), QStringLiteral(u"क्लिपबोर्ड")},
        {QStringLiteral(u"Send clipboard"), QStringLiteral(u"क्लिपबोर्ड भेजें")},
        {QStringLiteral(u"Get clipboard"), QStringLiteral(u"क्लिपबोर्ड लें")},
        {QStringLiteral(u"Mute"), QStringLiteral(u"म्यूट करें")},
        {QStringLiteral(u"Unmute"), QStringLiteral(u"अनम्यूट करें")},
        {QStringLiteral(u"Actual size"), QStringLiteral(u"वास्तविक आकार")},
        {QStringLiteral(u"Fit to window"), QStringLiteral(u"विंडो में फ़िट करें")},
        {QStringLiteral(u"Fullscreen"), QStringLiteral(u"फ़ुलस्क्रीन")},
        {QStringLiteral(u"Screenshot"), QStringLiteral(u"स्क्रीनशॉट")},
        {QStringLiteral(u"Screenshot saved: {path}"), QStringLiteral(u"स्क्रीनशॉट सहेजा गया: {path}")},
        {QStringLiteral(u"There is no picture to capture yet."),
         QStringLiteral(u"अभी कैप्चर करने के लिए कोई चित्र नहीं है।")},
        {QStringLiteral(
             u"The picture could not be captured on this device. Use the web console to take screenshots."),
         QStringLiteral(u"इस डिवाइस पर चित्र कैप्चर नहीं किया जा सका। स्क्रीनशॉट लेने के लिए वेब कंसोल का उपयोग करें।")},
        {QStringLiteral(u"The screenshot could not be saved: {reason}"),
         QStringLiteral(u"स्क्रीनशॉट सहेजा नहीं जा सका: {reason}")},
        {QStringLiteral(u"Chat history could not be written: {reason}"),
         QStringLiteral(u"चैट इतिहास लिखा नहीं जा सका: {reason}")},
        {QStringLiteral(u"You"), QStringLiteral(u"आप")},

        // File actions
        {QStringLiteral(u"Accept file"), QStringLiteral(u"फ़ाइल स्वीकार करें")},
        {QStringLiteral(u"Decline"), QStringLiteral(u"मना करें")},
        {QStringLiteral(u"Cancel transfer"), QStringLiteral(u"ट्रांसफ़र रद्द करें")},
        {QStringLiteral(u"Save again"), QStringLiteral(u"फिर से सहेजें")},
        {QStringLiteral(u"Discard"), QStringLiteral(u"त्यागें")},

        // Desk-ID and connection errors
        {QStringLiteral(u"Enter a nine-digit desk ID."), QStringLiteral(u"नौ अंकों की डेस्क ID दर्ज करें।")},
        {QStringLiteral(u"That is this desk's own ID. Enter the ID of the desk you want to connect to."),
         QStringLiteral(u"यह इसी डेस्क की अपनी ID है। उस डेस्क की ID दर्ज करें जिससे आप कनेक्ट करना चाहते हैं।")},
        {QStringLiteral(u"Cannot reach the Corvane service{where}. Check the address and your connection."),
         QStringLiteral(u"Corvane सेवा{where} तक नहीं पहुँचा जा सका। पता और अपना कनेक्शन जाँचें।")},
        {QStringLiteral(u" at {host}"), QStringLiteral(u" ({host})")},
        {QStringLiteral(u"The address is in Settings, under Control server."),
         QStringLiteral(u"पता सेटिंग्स में, कंट्रोल सर्वर के अंतर्गत है।")},
        {QStringLiteral(u"This desk is not available. It may be offline, busy or the ID may be wrong."),
         QStringLiteral(u"यह डेस्क उपलब्ध नहीं है। हो सकता है वह ऑफ़लाइन या व्यस्त हो, या ID गलत हो।")},
        {QStringLiteral(u"Wait a moment before asking this desk again."),
         QStringLiteral(u"इस डेस्क से दोबारा अनुरोध करने से पहले थोड़ा रुकें।")},
        {QStringLiteral(u"Too many requests to this desk. Try again in a moment."),
         QStringLiteral(u"इस डेस्क को बहुत अधिक अनुरोध भेजे गए हैं। थोड़ी देर में फिर से प्रयास करें।")},
        {QStringLiteral(u"The service is at its session capacity. Try again later."),
         QStringLiteral(u"सेवा अपनी सत्र क्षमता की सीमा पर है। बाद में फिर से प्रयास करें।")},

        // Settings panels
        {QStringLiteral(u"This desk"), QStringLiteral(u"यह डेस्क")},
        {QStringLiteral(u"This device"), QStringLiteral(u"यह डिवाइस")},
        {QStringLiteral(u"Control server"), QStringLiteral(u"कंट्रोल सर्वर")},
        {QStringLiteral(u"Relay-only connections (testing)"), QStringLiteral(u"केवल रिले कनेक्शन (परीक्षण)")},
        {QStringLiteral(u"Platform capabilities"), QStringLiteral(u"प्लेटफ़ॉर्म क्षमताएँ")},
        {QStringLiteral(u"General"), QStringLiteral(u"सामान्य")},
        {QStringLiteral(u"Theme"), QStringLiteral(u"थीम")},
        {QStringLiteral(u"System"), QStringLiteral(u"सिस्टम")},
        {QStringLiteral(u"Dark"), QStringLiteral(u"गहरी")},
        {QStringLiteral(u"Light"), QStringLiteral(u"हल्की")},
        {QStringLiteral(u"System follows this device’s light or dark mode."),
         QStringLiteral(u"सिस्टम थीम इस डिवाइस के हल्के या गहरे मोड के अनुसार चलती है।")},
        {QStringLiteral(u"Language"), QStringLiteral(u"भाषा")},
        {QStringLiteral(u"Menus, Home, connecting, requests, the session toolbar, Settings and common "
                        u"messages are translated; other text stays in English."),
         QStringLiteral(u"मेन्यू, होम, कनेक्ट करना, अनुरोध, सत्र टूलबार, सेटिंग्स और सामान्य संदेश अनूदित हैं; बाकी टेक्स्ट "
                        u"अंग्रेज़ी में रहता है।")},
        {QStringLiteral(u"Time zone"), QStringLiteral(u"समय क्षेत्र")},
        {QStringLiteral(u"Automatic (this device)"), QStringLiteral(u"स्वचालित (यह डिवाइस)")},
        {QStringLiteral(u"Times in History, chat and saved files use this zone. Now: {time}."),
         QStringLiteral(u"इतिहास, चैट और सहेजी गई फ़ाइलों में समय इसी क्षेत्र के अनुसार दिखाया जाता है। अभी: {time}।")},
        {QStringLiteral(u"Security & privacy"), QStringLiteral(u"सुरक्षा और गोपनीयता")},
        {QStringLiteral(u"Screenshots & recording"), QStringLiteral(u"स्क्रीनशॉट और रिकॉर्डिंग")},
        {QStringLiteral(u"Screenshot button in my session toolbar"),
         QStringLiteral(u"मेरे सत्र टूलबार में स्क्रीनशॉट बटन")},
        {QStringLiteral(u"Your own button when you view another desk: it saves a PNG of the remote screen to "
                        u"this folder. It does not stop a desk that views this one from taking screenshots."),
         QStringLiteral(u"जब आप कोई दूसरा डेस्क देखते हैं, तब के लिए आपका अपना बटन: यह रिमोट स्क्रीन का PNG इस फ़ोल्डर में "
                        u"सहेजता है। यह इस डेस्क को देखने वाले किसी डेस्क को स्क्रीनशॉट लेने से नहीं रोकता।")},
        {QStringLiteral(u"On a phone or tablet, a session's chat is not kept after it ends; the desktop app "
                        u"and the web console can keep it."),
         QStringLiteral(
             u"फ़ोन या टैबलेट पर, सत्र समाप्त होने के बाद उसकी चैट नहीं रखी जाती; डेस्कटॉप ऐप और वेब कंसोल उसे रख सकते हैं।")},
        {QStringLiteral(u"On a phone or tablet, take a screenshot with the device itself: the remote screen "
                        u"is on your screen."),
         QStringLiteral(u"फ़ोन या टैबलेट पर, स्क्रीनशॉट डिवाइस से ही लें: रिमोट स्क्रीन आपकी स्क्रीन पर ही है।")},
        {QStringLiteral(
             u"Recording sessions is not available in the Corvane app yet: it cannot record on this Linux "
             u"desktop. The web console can record a session; a host on the current Corvane is told while it "
             u"does, desktop apps 1.0.2 and earlier are not."),
         QStringLiteral(
             u"Corvane ऐप में सत्र रिकॉर्ड करना अभी उपलब्ध नहीं है: यह इस Linux डेस्कटॉप पर रिकॉर्ड नहीं कर सकता। "
             u"वेब कंसोल सत्र रिकॉर्ड कर सकता है; रिकॉर्डिंग के दौरान मौजूदा Corvane पर चल रहे "
             u"होस्ट को इसकी सूचना दी जाती है, जबकि डेस्कटॉप ऐप 1.0.2 और उससे पुराने संस्करणों पर नहीं।")},
        {QStringLiteral(u"Choose folder"), QStringLiteral(u"फ़ोल्डर चुनें")},
        {QStringLiteral(u"Use the default"), QStringLiteral(u"डिफ़ॉल्ट का उपयोग करें")},
        {QStringLiteral(u"Use this folder"), QStringLiteral(u"यह फ़ोल्डर उपयोग करें")},
        {QStringLiteral(u"{path} (default)"), QStringLiteral(u"{path} (डिफ़ॉल्ट)")},
        {QStringLiteral(u"Online status"), QStringLiteral(u"ऑनलाइन स्थिति")},
        {QStringLiteral(u"Show this desk as online to others"),
         QStringLiteral(u"दूसरों को यह डेस्क ऑनलाइन दिखाएँ")},
        {QStringLiteral(u"Desks you have had a session with, and your account's other desks, see in their "
                        u"Devices list whether this desk is online. Off: they see no status there; your "
                        u"account's own list of its devices still shows it. Requests by ID still reach you."),
         QStringLiteral(u"जिन डेस्क के साथ आपका सत्र हो चुका है, वे और आपके खाते के अन्य डेस्क अपनी डिवाइस सूची में देखते हैं कि "
                        u"यह डेस्क ऑनलाइन है या नहीं। बंद: उन्हें वहाँ कोई स्थिति नहीं दिखती; आपके खाते की अपनी डिवाइस "
                        u"सूची में यह फिर भी दिखता है। ID से भेजे गए अनुरोध आप तक फिर भी पहुँचते हैं।")},
        {QStringLiteral(
             u"This service cannot hide a desk's status yet; others who know this desk still see it."),
         QStringLiteral(
             u"यह सेवा अभी किसी डेस्क की स्थिति छिपा नहीं सकती; इस डेस्क को जानने वाले दूसरे लोग इसे अब भी देखते हैं।")},
        {QStringLiteral(u"Saved here; the service is told when this desk is online."),
         QStringLiteral(u"यहाँ सहेजा गया; यह डेस्क ऑनलाइन होने पर सेवा को बताया जाता है।")},
        {QStringLiteral(u"The service did not take the change; it is tried again when this desk reconnects."),
         QStringLiteral(u"सेवा ने बदलाव स्वीकार नहीं किया; यह डेस्क दोबारा कनेक्ट होने पर फिर से कोशिश की जाएगी।")},
        {QStringLiteral(u"Chat history"), QStringLiteral(u"चैट इतिहास")},
        {QStringLiteral(u"Keep chat history"), QStringLiteral(u"चैट इतिहास रखें")},
        {QStringLiteral(
             u"Off: a session's chat is gone when the session closes. On: each session's chat is written, as "
             u"it happens, to a text file in this folder (never sent to the service):"),
         QStringLiteral(u"बंद: सत्र बंद होने पर उसकी चैट मिट जाती है। चालू: हर सत्र की चैट, जैसे-जैसे होती है, इस फ़ोल्डर की "
                        u"एक टेक्स्ट फ़ाइल में लिखी जाती है (सेवा को कभी नहीं भेजी जाती):")},
    };
    return table;
}

}  // namespace corvane::shell
