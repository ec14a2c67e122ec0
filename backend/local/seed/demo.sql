-- The demo shop: one confirmed owner account and its company. Re-running changes nothing.
-- Variables: demo_email, demo_password.
set client_min_messages = warning;
select set_config('korvina.demo_email', :'demo_email', false),
       set_config('korvina.demo_password', :'demo_password', false);

do $$
declare
  demo_email text := lower(current_setting('korvina.demo_email'));
  demo_password text := current_setting('korvina.demo_password');
  demo_user uuid;
begin
  select id into demo_user from auth.users where email = demo_email;
  if demo_user is null then
    insert into auth.users (email, encrypted_password, email_confirmed_at, confirmation_sent_at,
                            raw_user_meta_data)
    values (demo_email, extensions.crypt(demo_password, extensions.gen_salt('bf')), now(), now(),
            '{"display_name":"Właściciel demo"}')
    returning id into demo_user;
  end if;
  if to_regclass('public.companies') is not null
     and not exists (select 1 from public.companies where owner_user_id = demo_user) then
    insert into public.companies (owner_user_id, name, tax_id, address, phone, email)
    values (demo_user, 'Malarnia Proszkowa Demo', '5260250274', 'ul. Lakiernicza 7, 00-001 Warszawa',
            '+48 500 600 700', demo_email);
  end if;
end
$$;
